#include "json/json_text.h"

#include "json/large_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace json {
namespace {

using json_test::LargeDocument;

std::string Compact(const groom::JsonValue& value) {
  std::string text;
  EXPECT_TRUE(WriteCompactJson(value, text));
  return text;
}

TEST(WriteCompactJson, DoubleLayout) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {-2.0, "-2.0"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e21"},
      {12.5, "12.5"},
      {3.14159, "3.14159"},
      {0.001234, "0.001234"},
      {0.000001, "0.000001"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-1.5e-7, "-1.5e-7"},
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {123456789012.5, "123456789012.5"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {1.2345e25, "1.2345e25"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compact(groom::JsonValue(c.value)), c.text) << c.text;
}

TEST(WriteCompactJson, IntegersArePlainDecimal) {
  EXPECT_EQ(Compact(groom::JsonValue(1)), "1");
  EXPECT_EQ(Compact(groom::JsonValue(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Compact(groom::JsonValue(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
  EXPECT_EQ(Compact(groom::JsonValue(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

TEST(WriteCompactJson, StringEscapes) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000B\u001F")"},
      {"\"\\", R"("\"\\")"},
      {"/\x7f", "\"/\x7f\""},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\xff\xfe\xED\xB0\x80", "\"\xff\xfe\xED\xB0\x80\""},  // not valid UTF-8: unchanged
      {"a/b\x7f\xC3\xA9\tc", "\"a/b\x7f\xC3\xA9\\tc\""},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document;
    groom::JsonValue value(c.bytes.data(), static_cast<rapidjson::SizeType>(c.bytes.size()),
                           document.GetAllocator());
    EXPECT_EQ(Compact(value), c.text);
    // Member names follow the same rule.
    document.SetObject();
    document.AddMember(value, groom::JsonValue(1), document.GetAllocator());
    EXPECT_EQ(Compact(document), "{" + std::string(c.text) + ":1}");
  }
}

TEST(WriteCompactJson, NonFiniteDoubleCannotBeWritten) {
  for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    groom::JsonDocument document;
    document.SetObject().AddMember("a", groom::JsonValue(value), document.GetAllocator());
    std::string text;
    EXPECT_FALSE(WriteCompactJson(document, text));
    std::ostringstream stream;
    EXPECT_FALSE(WriteCompactJson(document, stream));
  }
}

TEST(WriteCompactJson, StreamAndStringGiveTheSameBytes) {
  const groom::JsonDocument document = LargeDocument();
  std::string text;
  ASSERT_TRUE(WriteCompactJson(document, text));
  ASSERT_GT(text.size(), std::size_t{3} << 20);
  std::ostringstream stream;
  ASSERT_TRUE(WriteCompactJson(document, stream));
  EXPECT_TRUE(stream.str() == text);
}

}  // namespace
}  // namespace json
