#include "json/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace json {
namespace {

// Parses `text` as ParseJsonObject sees it (up to its first NUL).
bool Accepts(const std::string& text) {
  groom::JsonDocument document;
  return ParseJsonObject(text.c_str(), document);
}

TEST(ParseJsonObject, Grammar) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {R"({"a":1} // c)", false},
      {R"({"a":1 /* c */})", false},
      {R"({"a":[1,]})", false},
      {R"({"a":1,})", false},
      {R"({"a":NaN})", false},
      {R"({"a":Infinity})", false},
      {R"({"a":+1})", false},
      {R"({"a":.5})", false},
      {R"({"a":1.})", false},
      {R"({"a":01})", false},
      {R"({"a":-})", false},
      {R"({"a":1e})", false},
      {R"({'a':1})", false},
      {R"({"a":True})", false},
      {R"({"a":nul})", false},
      {"{\"a\":\"\t\"}", false},  // raw control byte in a string
      {"{\v}", false},            // whitespace is space, tab, LF, CR only
      {"{\f}", false},
      {"{\xC2\xA0}", false},
      {R"({"a":"\x41"})", false},
      {R"({"a":"\u12"})", false},
      {R"({"a":"\uD800"})", false},
      {R"({"a":"\uD800x"})", false},
      {R"({"a":"\uD800\u0041"})", false},
      {R"({"a":1e309})", false},
      {R"({"a":-1e309})", false},
      {R"({"a":1,"a":2})", true},
      {R"({"a":0.1e309})", true},
      {R"({"a":2e308})", true},
      {R"({"a":"\uDC00"})", true},
      {R"({"a":"\uD83D\uDE00\u00e9\/\b\f\n\r\t\"\\"})", true},
      {"{\"a\":\"\xff\xfe raw bytes\"}", true},
      {" \t\r\n{ \"a\" : [ 1 , true , false , null ] } ", true},
      {R"({"a":-0,"b":-0.0,"c":1E+2,"d":1e-2})", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Accepts(c.text), c.accepted) << c.text;
}

TEST(ParseJsonObject, NumbersAreTypedByTheirLiteral) {
  struct Case {
    const char* literal;
    bool is_int, is_uint, is_int64, is_uint64, is_double;
  };
  const Case cases[] = {
      {"0", true, true, true, true, false},
      {"-0", true, true, true, true, false},
      {"7", true, true, true, true, false},
      {"-7", true, false, true, false, false},
      {"2147483647", true, true, true, true, false},
      {"2147483648", false, true, true, true, false},
      {"-2147483648", true, false, true, false, false},
      {"-2147483649", false, false, true, false, false},
      {"4294967295", false, true, true, true, false},
      {"4294967296", false, false, true, true, false},
      {"9223372036854775807", false, false, true, true, false},
      {"9223372036854775808", false, false, false, true, false},
      {"18446744073709551615", false, false, false, true, false},
      {"-9223372036854775808", false, false, true, false, false},
      {"18446744073709551616", false, false, false, false, true},
      {"-9223372036854775809", false, false, false, false, true},
      {"7.0", false, false, false, false, true},
      {"7e0", false, false, false, false, true},
      {"-0.0", false, false, false, false, true},
      {"2e308", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document;
    ASSERT_TRUE(ParseJsonObject((std::string(R"({"v":)") + c.literal + "}").c_str(), document)) << c.literal;
    const groom::JsonValue& v = document["v"];
    EXPECT_EQ(v.IsInt(), c.is_int) << c.literal;
    EXPECT_EQ(v.IsUint(), c.is_uint) << c.literal;
    EXPECT_EQ(v.IsInt64(), c.is_int64) << c.literal;
    EXPECT_EQ(v.IsUint64(), c.is_uint64) << c.literal;
    EXPECT_EQ(v.IsDouble(), c.is_double) << c.literal;
  }
}

TEST(ParseJsonObject, NumberValues) {
  groom::JsonDocument document;
  ASSERT_TRUE(ParseJsonObject(R"({"neg_zero":-0.0,"int_zero":-0,"inf":2e308,"small":0.1e309,"big":18446744073709551616})",
                              document));
  EXPECT_TRUE(std::signbit(document["neg_zero"].GetDouble()));
  EXPECT_EQ(document["int_zero"].GetInt(), 0);
  EXPECT_TRUE(std::isinf(document["inf"].GetDouble()));
  EXPECT_EQ(document["small"].GetDouble(), 1e308);
  EXPECT_EQ(document["big"].GetDouble(), 18446744073709551616.0);
}

TEST(ParseJsonObject, StringsHoldDecodedBytesInTheDocumentsOwnStorage) {
  groom::JsonDocument document;
  {
    std::string text = R"({"a\u0000b":"x\u0000y","lone":"\uDC00","pair":"\uD83D\uDE00","raw":")" "\xff" R"("})";
    ASSERT_TRUE(ParseJsonObject(text.c_str(), document));
    text.assign(text.size(), '#');  // nothing may refer back into the text
  }
  const auto member = document.MemberBegin();
  EXPECT_EQ(std::string(member->name.GetString(), member->name.GetStringLength()), std::string("a\0b", 3));
  EXPECT_EQ(std::string(member->value.GetString(), member->value.GetStringLength()), std::string("x\0y", 3));
  EXPECT_EQ(std::string(document["lone"].GetString()), "\xED\xB0\x80");
  EXPECT_EQ(std::string(document["pair"].GetString()), "\xF0\x9F\x98\x80");
  EXPECT_EQ(std::string(document["raw"].GetString()), "\xff");
}

TEST(ParseJsonObject, RepeatedNamesAreKeptInTextOrder) {
  groom::JsonDocument document;
  ASSERT_TRUE(ParseJsonObject(R"({"a":1,"b":2,"a":3})", document));
  ASSERT_EQ(document.MemberCount(), 3u);
  EXPECT_STREQ(document.MemberBegin()[0].name.GetString(), "a");
  EXPECT_EQ(document.MemberBegin()[0].value.GetInt(), 1);
  EXPECT_STREQ(document.MemberBegin()[2].name.GetString(), "a");
  EXPECT_EQ(document.MemberBegin()[2].value.GetInt(), 3);
}

// `levels` nested containers inside the root object (which is level 1); objects hold one
// member each and the innermost one holds the number 0.
std::string Nested(std::size_t levels, bool objects = false) {
  std::string text = R"({"a":)";
  for (std::size_t i = 0; i < levels; ++i) text += objects ? R"({"b":)" : "[";
  if (objects) text += "0";
  for (std::size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text + "}";
}

TEST(ParseJsonObject, NestingLimit) {
  EXPECT_TRUE(Accepts(Nested(kMaxJsonNesting - 1)));
  EXPECT_FALSE(Accepts(Nested(kMaxJsonNesting)));
  EXPECT_TRUE(Accepts(Nested(kMaxJsonNesting - 1, true)));
  EXPECT_FALSE(Accepts(Nested(kMaxJsonNesting, true)));
  EXPECT_FALSE(Accepts(Nested(1'000'000)));
  // Siblings do not add up: only the depth counts.
  std::string siblings = R"({"a":[)";
  for (int i = 0; i < 2000; ++i) siblings += (i ? ",[]" : "[]");
  EXPECT_TRUE(Accepts(siblings + "]}"));
}

TEST(ParseJsonObject, BracketsInsideStringsDoNotNest) {
  // A string of brackets with escaped quotes and backslashes, then real nesting.
  const auto text = [](std::size_t levels) {
    std::string nested;
    for (std::size_t i = 0; i < levels; ++i) nested += "[";
    for (std::size_t i = 0; i < levels; ++i) nested += "]";
    return R"({"s":"\"\\)" + std::string(5000, '[') + R"(\"{","a":)" + nested + "}";
  };
  EXPECT_TRUE(Accepts(text(kMaxJsonNesting - 1)));
  EXPECT_FALSE(Accepts(text(kMaxJsonNesting)));
  EXPECT_TRUE(Accepts(R"({"a":"[\"[","b":[[]]})"));
}

}  // namespace
}  // namespace json
