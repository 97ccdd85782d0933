/*
 * Tests the compact JSON writer against exact expected text. Doubles get a fixed decimal layout,
 * integers plain decimal, and columns of every storage (double vectors, integer vectors, number
 * vectors, raw byte blocks) are written as the nested arrays they stand for. Strings escape only
 * control bytes, quote and backslash. A non-finite double makes every write entry point fail and
 * IsJsonWritable return false. A large groom must give the same bytes through the stream and
 * string writers and read back to the same text. Compact and Double are small helpers the cases
 * share.
 */
#include "json/json_text.h"

#include "json/large_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace json {
namespace {

using groom::Value;
using json_test::LargeGroom;

// Uses the string overload and expects it to succeed, so a value the writer refuses shows up as a
// test failure as well as a text mismatch.
std::string Compact(const Value& value) {
  std::string text;
  EXPECT_TRUE(WriteCompactJson(value, text));
  return text;
}

// A number value of double form, so an integral value still prints as a double: Double(1) writes
// "1.0", not "1".
Value Double(double d) { return groom::NumberValue(groom::DoubleNumber(d)); }

// Integral doubles print in full with ".0" up to 1e20, and with a bare exponent from 1e21. Small
// magnitudes print as decimals down to 1e-6 and switch to an exponent at 1e-7. Digits are as few
// as the value needs: 0.1 prints as "0.1", while 0.1f widened to double needs 17 digits.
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
  for (const Case& c : cases) {
    EXPECT_EQ(Compact(Double(c.value)), c.text) << c.text;
    // In a column of any storage, a double is written alike.
    EXPECT_EQ(Compact(Value{groom::DoubleColumn({c.value}, 0)}), "[" + std::string(c.text) + "]");
    // A width-0 DoubleColumn holds bare numbers and writes "[x]", while a width-1 Column of Number
    // holds one-element rows and writes "[[x]]".
    EXPECT_EQ(Compact(Value{groom::Column{1, std::vector<groom::Number>{groom::DoubleNumber(c.value)}}}),
              "[[" + std::string(c.text) + "]]");
  }
}

// Integers, signed or unsigned, print as plain decimal with no fraction, including both 64-bit
// extremes.
TEST(WriteCompactJson, IntegersArePlainDecimal) {
  EXPECT_EQ(Compact(groom::NumberValue(groom::IntNumber(1))), "1");
  // Writing -2147483647 - 1 spells the 32-bit minimum without a literal that is out of int range.
  EXPECT_EQ(Compact(groom::NumberValue(groom::IntNumber(-2147483647 - 1))), "-2147483648");
  EXPECT_EQ(Compact(groom::NumberValue(groom::UnsignedNumber(std::numeric_limits<std::uint64_t>::max()))),
            "18446744073709551615");
  EXPECT_EQ(Compact(groom::NumberValue(groom::IntNumber(std::numeric_limits<std::int64_t>::min()))),
            "-9223372036854775808");
  EXPECT_EQ(Compact(Value{groom::IntegerColumn({std::numeric_limits<std::int64_t>::min(), 0, 7}, 0)}),
            "[-9223372036854775808,0,7]");
}

TEST(WriteCompactJson, ColumnsAreWrittenAsTheArraysTheyHold) {
  // Raw 64-bit words that the NumberBlock cases read in place; the second one is above the signed
  // 64-bit range, so it must print as unsigned.
  const std::uint64_t block[] = {1, 18446744073709551615u, 3, 4};
  struct Case {
    groom::Column column;
    const char* text;
  };
  // The block cases show how its last three fields are read. With width 0, count 4 and step 8, it
  // gives 1, max, 3, 4. With width 2, count 2, row step 8 and component step 16, row 0 takes bytes
  // 0 and 16 (values 1 and 3) and row 1 takes bytes 8 and 24 (max and 4). An empty column writes
  // "[]" whatever its width, and mixed forms in one row keep their own layout, as in "[[1,1.0]]".
  const Case cases[] = {
      {groom::IntegerColumn({1, 2, 3, 4, 5, 6}, 3), "[[1,2,3],[4,5,6]]"},
      {groom::DoubleColumn({0.5, 2}, 1), "[[0.5],[2.0]]"},
      {groom::DoubleColumn({}, 2), "[]"},
      {{2, std::vector<groom::Number>{groom::IntNumber(1), groom::DoubleNumber(1)}}, "[[1,1.0]]"},
      {{0, groom::NumberBlock{reinterpret_cast<const char*>(block), groom::NumberType::UInt64, 4, 8, 0}},
       "[1,18446744073709551615,3,4]"},
      {{2, groom::NumberBlock{reinterpret_cast<const char*>(block), groom::NumberType::UInt64, 2, 8, 16}},
       "[[1,3],[18446744073709551615,4]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compact(Value{c.column}), c.text);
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
    EXPECT_EQ(Compact(groom::StringValue(c.bytes)), c.text);
    // Member names follow the same rule.
    EXPECT_EQ(Compact(Value{groom::Object{{c.bytes, groom::NumberValue(groom::IntNumber(1))}}}),
              "{" + std::string(c.text) + ":1}");
  }
}

// Null, booleans, empty containers, nesting, an empty name and a repeated name are all written in
// member order with no spaces, and the two "a" members stay separate.
TEST(WriteCompactJson, OtherValues) {
  const Value value{groom::Object{{"a", Value{}},
                                  {"b", Value{true}},
                                  {"c", Value{false}},
                                  {"d", Value{groom::Array{}}},
                                  {"e", Value{groom::Object{}}},
                                  {"", Value{groom::Array{Value{groom::Array{Value{}}}, Value{groom::Object{}}}}},
                                  {"a", Double(1)}}};
  EXPECT_EQ(Compact(value), R"({"a":null,"b":true,"c":false,"d":[],"e":{},"":[[null],{}],"a":1.0})");
}

// A double that is not finite cannot be written, wherever it is; IsJsonWritable says so
// beforehand, looking only at the numbers a value holds.
TEST(WriteCompactJson, NonFiniteDoubleCannotBeWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // A NaN sits between two finite doubles. A block stepping 8 bytes from offset 0 reads all three,
  // while one stepping 16 bytes reads only 1 and 2, so whether the block is writable depends on
  // which bytes it actually covers.
  const double doubles[] = {1, nan, 2};
  const char* data = reinterpret_cast<const char*>(doubles);
  struct Case {
    const char* what;
    Value value;
    bool writable;
  };
  const Case cases[] = {
      {"infinity", Double(infinity), false},
      {"minus infinity", Double(-infinity), false},
      {"NaN", Double(nan), false},
      {"in an array", Value{groom::Array{Double(1), Value{groom::Array{Double(nan)}}}}, false},
      {"in an object", Value{groom::Object{{"a", Value{groom::Object{{"b", Double(infinity)}}}}}}, false},
      {"in a column of doubles", Value{groom::DoubleColumn({1, infinity}, 2)}, false},
      {"in a column of numbers", Value{groom::Column{0, std::vector<groom::Number>{groom::DoubleNumber(nan)}}},
       false},
      {"in a block", Value{groom::Column{0, groom::NumberBlock{data, groom::NumberType::Float64, 3, 8, 0}}}, false},
      {"between the rows of a block",
       Value{groom::Column{0, groom::NumberBlock{data, groom::NumberType::Float64, 2, 16, 0}}}, true},
      {"integers", Value{groom::IntegerColumn({-1, 0}, 0)}, true},
      {"finite doubles", Value{groom::Array{Double(1e308), Double(-0.0)}}, true},
  };
  for (const Case& c : cases) {
    // Each case is checked four ways, which must all agree: IsJsonWritable on a groom that puts
    // the value after a null member, the bare value, the groom's member list, and the whole groom
    // written to a stream.
    const groom::Groom groom{{{"x", Value{}}, {"v", c.value}}};
    EXPECT_EQ(IsJsonWritable(groom), c.writable) << c.what;
    std::string text;
    EXPECT_EQ(WriteCompactJson(c.value, text), c.writable) << c.what;
    std::string object_text;
    EXPECT_EQ(WriteCompactJson(groom.members, object_text), c.writable) << c.what;
    std::ostringstream stream;
    EXPECT_EQ(WriteCompactJson(groom, stream), c.writable) << c.what;
  }
}

TEST(WriteCompactJson, StreamAndStringGiveTheSameBytes) {
  const groom::Groom groom = LargeGroom();
  std::string text;
  ASSERT_TRUE(WriteCompactJson(groom.members, text));
  // More than 3 MiB of text, so the stream writer has to emit several chunks; matching the string
  // output shows that chunking changes no byte.
  ASSERT_GT(text.size(), std::size_t{3} << 20);
  std::ostringstream stream;
  ASSERT_TRUE(WriteCompactJson(groom, stream));
  EXPECT_TRUE(stream.str() == text);
  // And the text reads back as the same groom.
  const std::optional<groom::Groom> read = ParseGroomJson(text);
  ASSERT_TRUE(read);
  // Writing what was read gives the same bytes, so reading kept every number's form and value and
  // every member's order.
  std::string again;
  ASSERT_TRUE(WriteCompactJson(read->members, again));
  EXPECT_TRUE(again == text);
}

}  // namespace
}  // namespace json
