/*
 * Tests the multi-dimensional NumberBlock, built from a data pointer, one size and one byte stride
 * per dimension, and an element type. JsonNumberAt turns one element into a RapidJSON value.
 * FillJsonArray writes the whole block as arrays nested one level per dimension, reading each
 * element at the sum of index times stride. HasOnlyFiniteNumbers checks only the elements the
 * strides reach.
 */
#include "groom/number_block.h"

#include "groom/json_literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace groom {
namespace {

using groom_test::CompactText;

template <typename T>
NumberBlock OneElement(const T& value, NumberType type, std::vector<char>& storage) {
  storage.resize(sizeof value + 1);
  std::memcpy(storage.data() + 1, &value, sizeof value);  // unaligned on purpose
  // A single dimension of size 1, with a stride equal to the value's size.
  return NumberBlock{storage.data() + 1, {1}, {static_cast<std::ptrdiff_t>(sizeof value)}, type};
}

TEST(JsonNumberAt, EachTypeGivesTheValueOfItsLiteral) {
  struct Case {
    NumberBlock block;
    std::string expected;
  };
  std::vector<char> s[11];
  // Bool reads one byte and gives a JSON boolean, and Float32 is widened so its exact value
  // appears.
  const Case cases[] = {
      {OneElement(std::uint8_t{1}, NumberType::Bool, s[0]), "true"},
      {OneElement(std::int8_t{-128}, NumberType::Int8, s[1]), "-128"},
      {OneElement(std::int16_t{-2}, NumberType::Int16, s[2]), "-2"},
      {OneElement(std::int32_t{-2147483647 - 1}, NumberType::Int32, s[3]), "-2147483648"},
      {OneElement(std::numeric_limits<std::int64_t>::min(), NumberType::Int64, s[4]), "-9223372036854775808"},
      {OneElement(std::uint8_t{255}, NumberType::UInt8, s[5]), "255"},
      {OneElement(std::uint16_t{65535}, NumberType::UInt16, s[6]), "65535"},
      {OneElement(std::uint32_t{4294967295u}, NumberType::UInt32, s[7]), "4294967295"},
      {OneElement(std::numeric_limits<std::uint64_t>::max(), NumberType::UInt64, s[8]), "18446744073709551615"},
      {OneElement(0.1f, NumberType::Float32, s[9]), "0.10000000149011612"},  // the float's exact value
      {OneElement(-0.0, NumberType::Float64, s[10]), "-0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompactText(JsonNumberAt(c.block, 0)), c.expected);
}

TEST(FillJsonArray, DimensionsBecomeNestedArraysInRowOrder) {
  const std::int32_t values[] = {0, 1, 2, 3, 4, 5};
  const char* data = reinterpret_cast<const char*>(values);
  struct Case {
    const char* what;
    NumberBlock block;
    const char* expected;
  };
  // In the row-major case, element (1, 2) is at 12 + 8 = 20 bytes and holds 5. In the column-major
  // case it is at 4 + 16 = 20, so the result is the transpose of the same data.
  const Case cases[] = {
      {"row-major 2x3", {data, {2, 3}, {12, 4}, NumberType::Int32}, "[[0,1,2],[3,4,5]]"},
      {"column-major 2x3", {data, {2, 3}, {4, 8}, NumberType::Int32}, "[[0,2,4],[1,3,5]]"},
      {"every other element", {data, {3}, {8}, NumberType::Int32}, "[0,2,4]"},
      {"reversed", {data + 20, {6}, {-4}, NumberType::Int32}, "[5,4,3,2,1,0]"},
      {"no rows", {data, {0, 3}, {12, 4}, NumberType::Int32}, "[]"},
      {"empty rows", {data, {2, 0}, {0, 4}, NumberType::Int32}, "[[],[]]"},
  };
  for (const Case& c : cases) {
    JsonDocument document;
    FillJsonArray(c.block, document, document.GetAllocator());
    EXPECT_EQ(CompactText(document), c.expected) << c.what;
  }
}

TEST(HasOnlyFiniteNumbers, LooksAtTheElementsOnly) {
  const double nan = std::nan("");
  const double values[] = {0, nan, 2, nan, 4, nan};
  const float infinite[] = {0, 1, std::numeric_limits<float>::infinity()};
  const char* data = reinterpret_cast<const char*>(values);
  // The NaNs sit at byte offsets 8, 24 and 40. Sizes {3, 2} with strides {16, 8} reach offset 8.
  // Sizes {3} or {3, 1} with a stride of 16 read only 0, 16 and 32. Sizes {1, 2} with strides {48,
  // 8} reach 8.
  EXPECT_FALSE(HasOnlyFiniteNumbers({data, {6}, {8}, NumberType::Float64}));
  EXPECT_FALSE(HasOnlyFiniteNumbers({data, {3, 2}, {16, 8}, NumberType::Float64}));
  EXPECT_TRUE(HasOnlyFiniteNumbers({data, {3}, {16}, NumberType::Float64}));  // NaNs in the gaps
  EXPECT_TRUE(HasOnlyFiniteNumbers({data, {3, 1}, {16, 8}, NumberType::Float64}));
  EXPECT_FALSE(HasOnlyFiniteNumbers({data, {1, 2}, {48, 8}, NumberType::Float64}));
  EXPECT_FALSE(HasOnlyFiniteNumbers({reinterpret_cast<const char*>(infinite), {3}, {4}, NumberType::Float32}));
  // The same bytes read as Int64 never count as non-finite, whatever their bit patterns.
  EXPECT_TRUE(HasOnlyFiniteNumbers({data, {6}, {8}, NumberType::Int64}));  // integers are always finite
}

}  // namespace
}  // namespace groom
