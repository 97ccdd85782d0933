#include "json/json_text.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace json {
namespace {

using test_support::CompactText;

// Whether `text` (up to its first NUL) parses as an object. The groom reader, which gathers
// bulk arrays into columns, must agree with the plain reader on every text.
bool Accepts(const std::string& text) {
  const bool plain = ParseJsonObject(text).has_value();
  EXPECT_EQ(ParseGroomJson(text).has_value(), plain) << text;
  return plain;
}

TEST(ParseJsonObject, Grammar) {
  struct Case {
    std::string text;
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
      {"[]", false},
      {"1", false},
      {"", false},
      {"\xEF\xBB\xBF{}", false},  // a byte-order mark is not skipped
      {"{}{}", false},
      {std::string("{\0}", 3), false},
      {std::string("{} \0{]", 6), true},  // the text ends at its first NUL
      {R"({"a":1,"a":2})", true},
      {R"({"a":0.1e309})", true},
      {R"({"a":2e308})", true},
      {R"({"a":"\uDC00"})", true},
      {R"({"a":"\uD83D\uDE00\u00e9\/\b\f\n\r\t\"\\"})", true},
      {"{\"a\":\"\xff\xfe raw bytes\"}", true},
      {" \t\r\n{ \"a\" : [ 1 , true , false , null ] } ", true},
      {R"({"a":-0,"b":-0.0,"c":1E+2,"d":1e-2})", true},
      // Bulk members, which the groom reader reads as columns, under the same grammar.
      {R"({"positions":[1,]})", false},
      {R"({"positions":[[1,2],]})", false},
      {R"({"positions":[[1,2,],[3,4]]})", false},
      {R"({"positions":[[1,2][3,4]]})", false},
      {R"({"positions":[[1,2],[3,4]})", false},
      {R"({"counts":[1 2]})", false},
      {R"({"counts":[1,2e309]})", false},
      {R"({"point_attributes":{"groom_x":[[1,2],[3,NaN]]}})", false},
      {R"({"positions":[[1,2],[3,4]],"positions":[1,2]})", true},
      {R"({"positions" : [ [ 1 , 2 ] , [ 3 , 4 ] ] , "counts" : [ ] })", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Accepts(c.text), c.accepted) << c.text;
}

// Each number keeps the form of its literal: an integer in the signed 64-bit range, an
// unsigned one above it, or a double; in a plain value and in a column alike.
TEST(ParseJsonObject, NumbersKeepTheFormOfTheirLiteral) {
  struct Case {
    const char* literal;
    groom::Number expected;
  };
  const Case cases[] = {
      {"0", groom::IntNumber(0)},
      {"-0", groom::IntNumber(0)},
      {"7", groom::IntNumber(7)},
      {"-7", groom::IntNumber(-7)},
      {"2147483647", groom::IntNumber(2147483647)},
      {"2147483648", groom::IntNumber(2147483648)},
      {"-2147483649", groom::IntNumber(-2147483649)},
      {"4294967296", groom::IntNumber(4294967296)},
      {"9223372036854775807", groom::IntNumber(9223372036854775807)},
      {"-9223372036854775808", groom::IntNumber(-9223372036854775807 - 1)},
      {"9223372036854775808", groom::UnsignedNumber(9223372036854775808u)},
      {"18446744073709551615", groom::UnsignedNumber(18446744073709551615u)},
      {"18446744073709551616", groom::DoubleNumber(18446744073709551616.0)},
      {"-9223372036854775809", groom::DoubleNumber(-9223372036854775809.0)},
      {"7.0", groom::DoubleNumber(7)},
      {"7e0", groom::DoubleNumber(7)},
      {"-0.0", groom::DoubleNumber(-0.0)},
      {"0.1e309", groom::DoubleNumber(1e308)},
      {"2e308", groom::DoubleNumber(INFINITY)},
      {"-2e308", groom::DoubleNumber(-INFINITY)},
  };
  for (const Case& c : cases) {
    const std::optional<groom::Object> plain = ParseJsonObject(std::string(R"({"v":)") + c.literal + "}");
    const std::optional<groom::Groom> groom = ParseGroomJson(std::string(R"({"counts":[)") + c.literal + "]}");
    ASSERT_TRUE(plain && groom) << c.literal;
    const auto* column = std::get_if<groom::Column>(&groom->members[0].value.data);
    ASSERT_NE(column, nullptr) << c.literal;
    for (const groom::Number number : {*groom::AsNumber(plain->front().value), groom::NumberAt(*column, 0, 0)}) {
      EXPECT_EQ(number.form, c.expected.form) << c.literal;
      // Bit for bit: the sign of a zero counts.
      EXPECT_EQ(std::memcmp(&number.bits, &c.expected.bits, sizeof number.bits), 0) << c.literal;
    }
  }
}

TEST(ParseJsonObject, StringsHoldTheDecodedBytes) {
  const std::optional<groom::Object> object =
      ParseJsonObject(R"({"a\u0000b":"x\u0000y","lone":"\uDC00","pair":"\uD83D\uDE00","raw":")" "\xff" R"("})");
  ASSERT_TRUE(object);
  ASSERT_EQ(object->size(), 4u);
  const auto text = [&](std::size_t i) { return *groom::AsString((*object)[i].value); };
  EXPECT_EQ((*object)[0].name, std::string("a\0b", 3));
  EXPECT_EQ(text(0), std::string("x\0y", 3));
  EXPECT_EQ(text(1), "\xED\xB0\x80");
  EXPECT_EQ(text(2), "\xF0\x9F\x98\x80");
  EXPECT_EQ(text(3), "\xff");
}

TEST(ParseJsonObject, RepeatedNamesAreKeptInTextOrder) {
  const std::optional<groom::Object> object = ParseJsonObject(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(object);
  EXPECT_EQ(CompactText(*object), R"({"a":1,"b":2,"a":3})");
}

// `prefix`, then as many nested arrays as make the deepest `levels` deep when the prefix
// opened `open` levels (the root object is one), then `suffix`, which closes the prefix.
std::string Nested(const std::string& prefix, std::size_t open, std::size_t levels, const std::string& suffix) {
  const std::size_t arrays = levels - open;
  return prefix + std::string(arrays, '[') + std::string(arrays, ']') + suffix;
}

// The nesting limit holds for plain values and inside the arrays the groom reader gathers
// into columns: where a tuple opens, where an array opens inside a tuple, after numbers.
TEST(ParseJsonObject, NestingLimit) {
  struct Case {
    const char* prefix;
    std::size_t open;
    const char* suffix;
  };
  const Case cases[] = {
      {R"({"a":)", 1, "}"},
      {R"({"positions":)", 1, "}"},
      {R"({"counts":[1,2,)", 2, "]}"},
      {R"({"positions":[[1,2],)", 2, "]}"},
      {R"({"positions":[[1,2],[3,)", 3, "]]}"},
      {R"({"point_attributes":{"groom_x":)", 2, "}}"},
      {R"({"strand_attributes":{"groom_x":[[1,2],)", 3, "]}}"},
      {R"({"groom_attributes":{"groom_x":[[1,)", 4, "]]}}"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Accepts(Nested(c.prefix, c.open, kMaxJsonNesting, c.suffix))) << c.prefix;
    EXPECT_FALSE(Accepts(Nested(c.prefix, c.open, kMaxJsonNesting + 1, c.suffix))) << c.prefix;
  }
  std::string objects = R"({"a":)";
  for (std::size_t i = 1; i < kMaxJsonNesting; ++i) objects += R"({"b":)";
  objects += "0";
  EXPECT_TRUE(Accepts(objects + std::string(kMaxJsonNesting, '}')));
  EXPECT_FALSE(Accepts(R"({"c":)" + objects + std::string(kMaxJsonNesting + 1, '}')));
  EXPECT_FALSE(Accepts(Nested(R"({"positions":)", 1, 1'000'000, "}")));
}

// Siblings do not add up: only the depth counts, for tuples of a column too.
TEST(ParseJsonObject, SiblingsDoNotNest) {
  std::string siblings = R"({"a":[)";
  std::string tuples = R"({"positions":[)";
  for (int i = 0; i < 2000; ++i) {
    siblings += i ? ",[]" : "[]";
    tuples += i ? ",[1,2,3]" : "[1,2,3]";
  }
  EXPECT_TRUE(Accepts(siblings + "]}"));
  EXPECT_TRUE(Accepts(tuples + "]}"));
  EXPECT_TRUE(Accepts(tuples + R"(,"x"]})"));
}

TEST(ParseJsonObject, BracketsInsideStringsDoNotNest) {
  // A string of brackets with escaped quotes and backslashes, then real nesting.
  const auto text = [](std::size_t levels) {
    return Nested(R"({"s":"\"\\)" + std::string(5000, '[') + R"(\"{","a":)", 1, levels, "}");
  };
  EXPECT_TRUE(Accepts(text(kMaxJsonNesting)));
  EXPECT_FALSE(Accepts(text(kMaxJsonNesting + 1)));
  EXPECT_TRUE(Accepts(R"({"a":"[\"[","b":[[]]})"));
}

}  // namespace
}  // namespace json
