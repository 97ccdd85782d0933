/*
 * Tests reading numbers out of a Column, which pairs a width with its numbers. The numbers are
 * held either as a NumberBlock view over raw bytes (pointer, type, row count, row stride,
 * component stride) or as owned doubles, integers, Number values or made doubles. CompactText
 * writes a width-0 column as a flat array and any other width as one inner array per row, with
 * each number read through NumberAt by row and component. RowCount, HasOnlyFiniteNumbers and
 * WidenMadeNumbers are checked on the same column forms, so each form must agree on which numbers
 * a column holds.
 */
#include "groom/column.h"

#include "support/json_text.h"
#include "support/made_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace groom {
namespace {

using test_support::CompactText;
using test_support::MadeColumn;

// A column of width 0 and one number of `type`, stored one byte past an aligned address.
template <typename T>
Column OneNumber(const T& number, NumberType type, std::vector<char>& storage) {
  // One spare byte puts the number at data()+1. That address is misaligned for every type wider
  // than a byte, so NumberAt must read without relying on alignment.
  storage.resize(sizeof number + 1);
  std::memcpy(storage.data() + 1, &number, sizeof number);
  // Width 0 makes a flat array. There is one row whose stride is the number's size, and the
  // component stride of 0 is never used.
  return Column{0, NumberBlock{storage.data() + 1, type, 1, static_cast<std::ptrdiff_t>(sizeof number), 0}};
}

// Each type's number is the number of its literal: integers of their signedness (an unsigned
// 64-bit integer above the signed range stays unsigned), floats widened exactly.
TEST(NumberAt, EachBlockTypeGivesTheNumberOfItsLiteral) {
  struct Case {
    Column column;
    std::string expected;
  };
  // One buffer per case, kept alive through the loop because each block points into it.
  std::vector<char> s[12];
  const Case cases[] = {
      {OneNumber(std::int8_t{-128}, NumberType::Int8, s[0]), "[-128]"},
      {OneNumber(std::int16_t{-2}, NumberType::Int16, s[1]), "[-2]"},
      {OneNumber(std::int32_t{-2147483647 - 1}, NumberType::Int32, s[2]), "[-2147483648]"},
      {OneNumber(std::numeric_limits<std::int64_t>::min(), NumberType::Int64, s[3]), "[-9223372036854775808]"},
      {OneNumber(std::uint8_t{255}, NumberType::UInt8, s[4]), "[255]"},
      {OneNumber(std::uint16_t{65535}, NumberType::UInt16, s[5]), "[65535]"},
      {OneNumber(std::uint32_t{4294967295u}, NumberType::UInt32, s[6]), "[4294967295]"},
      {OneNumber(std::uint64_t{9223372036854775807u}, NumberType::UInt64, s[7]), "[9223372036854775807]"},
      {OneNumber(std::numeric_limits<std::uint64_t>::max(), NumberType::UInt64, s[8]), "[18446744073709551615]"},
      {OneNumber(0.1f, NumberType::Float32, s[9]), "[0.10000000149011612]"},  // the float's exact value
      {OneNumber(-0.0, NumberType::Float64, s[10]), "[-0.0]"},
      {OneNumber(2.0, NumberType::Float64, s[11]), "[2.0]"},
  };
  // Each type is read as its own kind of number, so Float32 0.1f prints its exact double value,
  // not the shortest float text.
  for (const Case& c : cases) EXPECT_EQ(CompactText(Value{c.column}), c.expected);
  // The UInt64 maximum cannot fit the signed range and stays in the UInt form. 9223372036854775807
  // stored as UInt64 fits, so it reads in the Int form.
  const Number big = NumberAt(cases[8].column, 0, 0);
  EXPECT_EQ(big.form, Number::Form::UInt);
  EXPECT_EQ(NumberAt(cases[7].column, 0, 0).form, Number::Form::Int);
}

// Rows and components follow the strides, whatever their order and sign.
TEST(NumberAt, StridesPlaceRowsAndComponents) {
  // A number's byte offset is row * row stride + component * component stride. In the row-major
  // case, (1, 2) is at 12 + 8 = 20, which holds 5. In the column-major case, (1, 2) is at 4 + 16 =
  // 20, also 5. With the data + 8 start and a stride of -4, row 0 reads offsets 8, 4, 0, giving 2,
  // 1, 0.
  const std::int32_t values[] = {0, 1, 2, 3, 4, 5};
  const char* data = reinterpret_cast<const char*>(values);
  struct Case {
    const char* what;
    Column column;
    const char* expected;
  };
  const Case cases[] = {
      {"row-major 2x3", {3, NumberBlock{data, NumberType::Int32, 2, 12, 4}}, "[[0,1,2],[3,4,5]]"},
      {"column-major 2x3", {3, NumberBlock{data, NumberType::Int32, 2, 4, 8}}, "[[0,2,4],[1,3,5]]"},
      {"every other element", {0, NumberBlock{data, NumberType::Int32, 3, 8, 0}}, "[0,2,4]"},
      {"every other row of pairs", {2, NumberBlock{data, NumberType::Int32, 2, 16, 4}}, "[[0,1],[4,5]]"},
      {"reversed", {0, NumberBlock{data + 20, NumberType::Int32, 6, -4, 0}}, "[5,4,3,2,1,0]"},
      {"reversed components", {3, NumberBlock{data + 8, NumberType::Int32, 2, 12, -4}}, "[[2,1,0],[5,4,3]]"},
      {"one row repeated", {2, NumberBlock{data, NumberType::Int32, 3, 0, 4}}, "[[0,1],[0,1],[0,1]]"},
      {"no rows", {3, NumberBlock{data, NumberType::Int32, 0, 12, 4}}, "[]"},
  };
  // A row count of 0 gives [] even at width 3, and a row stride of 0 repeats the same row.
  for (const Case& c : cases) EXPECT_EQ(CompactText(Value{c.column}), c.expected) << c.what;
}

TEST(NumberAt, OwnedNumbersInRowOrder) {
  struct Case {
    const char* what;
    Column column;
    std::size_t rows;
    const char* expected;
  };
  const Case cases[] = {
      {"doubles", DoubleColumn({0.5, -1, 2}, 0), 3, "[0.5,-1.0,2.0]"},
      {"double pairs", DoubleColumn({0.5, -1, 2, 3}, 2), 2, "[[0.5,-1.0],[2.0,3.0]]"},
      {"integers", IntegerColumn({1, -2, 3}, 0), 3, "[1,-2,3]"},
      {"integer triples", IntegerColumn({1, -2, 3, 4, 5, 6}, 3), 2, "[[1,-2,3],[4,5,6]]"},
      {"numbers", Column{2, std::vector<Number>{IntNumber(1), DoubleNumber(1), UnsignedNumber(1ull << 63),
                                                DoubleNumber(-0.0)}},
       2, "[[1,1.0],[9223372036854775808,-0.0]]"},
      {"no numbers", DoubleColumn({}, 3), 0, "[]"},
      {"made doubles", MadeColumn({0.5, -1, 2}, 0), 3, "[0.5,-1.0,2.0]"},
      {"made triples", MadeColumn({0.5, -1, 2, 3, 4, 5}, 3), 2, "[[0.5,-1.0,2.0],[3.0,4.0,5.0]]"},
      {"no made numbers", MadeColumn({}, 2), 0, "[]"},
  };
  for (const Case& c : cases) {
    // The row count is the number count divided by the width, or the number count when the width
    // is 0. So four doubles at width 2 give 2 rows, and no numbers give 0 at any width.
    EXPECT_EQ(RowCount(c.column), c.rows) << c.what;
    // A Number keeps its form when written, so IntNumber(1) prints 1 while DoubleNumber(1) prints
    // 1.0, and 1 << 63 prints as an unsigned value.
    EXPECT_EQ(CompactText(Value{c.column}), c.expected) << c.what;
  }
}

// Many finite doubles, the last one `last`.
std::vector<double> Late(double last) {
  // The array holds 27,000 numbers, 9,000 rows of three, so a check that stops after the first few
  // thousand rows would miss the last one.
  std::vector<double> numbers(3 * 9000, 0.25);
  numbers.back() = last;
  return numbers;
}

// Only the numbers the column views count: values in the gaps of a strided block do not.
TEST(HasOnlyFiniteNumbers, LooksAtTheColumnsNumbersOnly) {
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  // The NaNs sit at byte offsets 8, 24 and 40. A row stride of 16 with component 0 reads 0, 16 and
  // 32, all finite. Width 2 with a component stride of 8 reads 0 and then 8, a NaN. Starting at
  // data + 40 with a stride of -16 reads the NaN first.
  const double values[] = {0, nan, 2, nan, 4, nan};
  const float floats[] = {0, 1, std::numeric_limits<float>::infinity()};
  const char* data = reinterpret_cast<const char*>(values);
  const char* float_data = reinterpret_cast<const char*>(floats);
  struct Case {
    const char* what;
    Column column;
    bool finite;
  };
  const Case cases[] = {
      {"every double", {0, NumberBlock{data, NumberType::Float64, 6, 8, 0}}, false},
      {"rows of two", {2, NumberBlock{data, NumberType::Float64, 3, 16, 8}}, false},
      {"NaNs in the gaps between rows", {0, NumberBlock{data, NumberType::Float64, 3, 16, 0}}, true},
      {"NaNs in the gaps between rows of one", {1, NumberBlock{data, NumberType::Float64, 3, 16, 8}}, true},
      {"NaNs in the gaps between components", {3, NumberBlock{data, NumberType::Float64, 1, 48, 16}}, true},
      {"a NaN as the second component", {2, NumberBlock{data, NumberType::Float64, 1, 48, 8}}, false},
      {"reversed onto a NaN", {0, NumberBlock{data + 40, NumberType::Float64, 2, -16, 0}}, false},
      {"an infinite float", {0, NumberBlock{float_data, NumberType::Float32, 3, 4, 0}}, false},
      {"the floats before it", {0, NumberBlock{float_data, NumberType::Float32, 2, 4, 0}}, true},
      {"integers are always finite", {0, NumberBlock{data, NumberType::Int64, 6, 8, 0}}, true},
      {"owned doubles", DoubleColumn({1, 2, -infinity}, 0), false},
      {"owned finite doubles", DoubleColumn({1, 2, 3}, 3), true},
      {"owned integers", IntegerColumn({1, 2}, 0), true},
      {"numbers", Column{0, std::vector<Number>{IntNumber(1), DoubleNumber(nan)}}, false},
      {"integer numbers whose bits read as NaN", Column{0, std::vector<Number>{IntNumber(-1)}}, true},
      {"made doubles", MadeColumn(std::vector<double>(3 * 9000, 1.5), 3), true},
      {"made doubles, past the first few thousand rows an infinity", MadeColumn(Late(infinity), 3), false},
      {"made doubles, the last a NaN", MadeColumn(Late(nan), 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasOnlyFiniteNumbers(c.column), c.finite) << c.what;
}

// Made doubles become held ones, the same numbers in the same rows; other columns stay.
TEST(WidenMadeNumbers, HoldsWhatWasMade) {
  std::vector<double> numbers;
  // The array holds 27,003 numbers, i * 0.5, so there are 9,001 rows at width 3. After widening,
  // the width is unchanged and the held doubles equal the input exactly.
  for (int i = 0; i < 3 * 9001; ++i) numbers.push_back(i * 0.5);
  Column made = MadeColumn(numbers, 3);
  WidenMadeNumbers(made);
  EXPECT_EQ(made.width, 3u);
  EXPECT_EQ(std::get<std::vector<double>>(made.numbers), numbers);

  Column integers = IntegerColumn({1, 2}, 0);
  // An integer column is not made, so widening leaves its numbers as they were.
  WidenMadeNumbers(integers);
  EXPECT_EQ(std::get<std::vector<std::int64_t>>(integers.numbers), (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace groom
