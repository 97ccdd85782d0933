#pragma once
// A column's numbers, each as the double ToDouble gives it, in one typed loop per storage: the
// storage (and a block's number type) is decided once, before the loop, and the width is known
// when the loop is compiled, so that a rule on doubles runs over a column without a call or a
// dispatch per number.

#include "groom/column.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace groom {
namespace column_doubles {

[[nodiscard]] inline double AsDouble(double x) { return x; }
[[nodiscard]] inline double AsDouble(std::int64_t i) { return static_cast<double>(i); }
[[nodiscard]] inline double AsDouble(Number number) { return ToDouble(number); }

// Rows of kPerRow numbers in a vector, `first_row` being the first one's row in the column.
template <std::size_t kPerRow, typename Numbers, typename Take>
bool TakeRows(const Numbers* numbers, std::size_t rows, std::size_t first_row, Take& take) {
  for (std::size_t row = 0; row < rows; ++row, numbers += kPerRow) {
    for (std::size_t j = 0; j < kPerRow; ++j) {
      if (!take(first_row + row, j, AsDouble(numbers[j]))) return false;
    }
  }
  return true;
}

// An integer of the block is converted as ToDouble converts the Number LoadNumber makes of it.
template <std::size_t kPerRow, typename T, typename Take>
bool TakeBlock(const NumberBlock& block, Take& take) {
  for (std::size_t row = 0; row < block.rows; ++row) {
    const char* at = block.data + static_cast<std::ptrdiff_t>(row) * block.row_stride;
    for (std::size_t j = 0; j < kPerRow; ++j, at += block.component_stride) {
      T value;
      std::memcpy(&value, at, sizeof value);  // strides need not keep elements aligned
      if (!take(row, j, static_cast<double>(value))) return false;
    }
  }
  return true;
}

template <std::size_t kPerRow, typename Take>
bool TakeBlockNumbers(const NumberBlock& block, Take& take) {
  switch (block.type) {
    case NumberType::Int8: return TakeBlock<kPerRow, std::int8_t>(block, take);
    case NumberType::Int16: return TakeBlock<kPerRow, std::int16_t>(block, take);
    case NumberType::Int32: return TakeBlock<kPerRow, std::int32_t>(block, take);
    case NumberType::Int64: return TakeBlock<kPerRow, std::int64_t>(block, take);
    case NumberType::UInt8: return TakeBlock<kPerRow, std::uint8_t>(block, take);
    case NumberType::UInt16: return TakeBlock<kPerRow, std::uint16_t>(block, take);
    case NumberType::UInt32: return TakeBlock<kPerRow, std::uint32_t>(block, take);
    case NumberType::UInt64: return TakeBlock<kPerRow, std::uint64_t>(block, take);
    case NumberType::Float32: return TakeBlock<kPerRow, float>(block, take);
    case NumberType::Float64: break;
  }
  return TakeBlock<kPerRow, double>(block, take);
}

template <std::size_t kPerRow, typename Take>
bool TakeMade(const DoubleRows& made, Take& take) {
  return ForEachMadeSlice(made, kPerRow, [&](std::size_t first, std::size_t count, const double* slice) {
    return TakeRows<kPerRow>(slice, count, first, take);
  });
}

}  // namespace column_doubles

// Calls `take(row, component, x)` for every number of `column`, row after row and each row's
// components in order (component 0 for width 0), x the number as ToDouble gives it, until
// `take` returns false. Returns whether it took every number.
// Precondition: the column is empty or its width is kWidth.
template <std::size_t kWidth, typename Take>
bool TakeDoubles(const Column& column, Take&& take) {
  constexpr std::size_t kPerRow = kWidth == 0 ? 1 : kWidth;
  if (const auto* doubles = std::get_if<std::vector<double>>(&column.numbers)) {
    return column_doubles::TakeRows<kPerRow>(doubles->data(), doubles->size() / kPerRow, 0, take);
  }
  if (const auto* integers = std::get_if<std::vector<std::int64_t>>(&column.numbers)) {
    return column_doubles::TakeRows<kPerRow>(integers->data(), integers->size() / kPerRow, 0, take);
  }
  if (const auto* numbers = std::get_if<std::vector<Number>>(&column.numbers)) {
    return column_doubles::TakeRows<kPerRow>(numbers->data(), numbers->size() / kPerRow, 0, take);
  }
  if (const auto* block = std::get_if<NumberBlock>(&column.numbers)) {
    return column_doubles::TakeBlockNumbers<kPerRow>(*block, take);
  }
  return column_doubles::TakeMade<kPerRow>(*std::get<std::shared_ptr<const DoubleRows>>(column.numbers), take);
}

// The width of a column whose elements become T: 0 for a number type, else T's dimensions.
template <typename T>
[[nodiscard]] constexpr std::size_t ElementWidth() {
  if constexpr (std::is_arithmetic_v<T>) {
    return 0;
  } else {
    return static_cast<std::size_t>(T::dimensions());
  }
}

// Converts a column into `out`, one element of T per row (a number, or a vector of components).
// Each number goes through `convert(x, out_number)`, which returns nullptr or a message; the
// first message, in row order, stops the conversion and is returned.
// Precondition: the column is empty or its width is ElementWidth<T>().
template <typename T, typename Convert>
[[nodiscard]] const char* ConvertColumn(const Column& column, std::vector<T>& out, const Convert& convert) {
  out.resize(RowCount(column));
  assert(out.empty() || column.width == ElementWidth<T>());
  const char* failure = nullptr;
  TakeDoubles<ElementWidth<T>()>(column, [&](std::size_t row, std::size_t component, double x) {
    if constexpr (std::is_arithmetic_v<T>) {
      failure = convert(x, out[row]);
    } else {
      failure = convert(x, out[row][component]);
    }
    return failure == nullptr;
  });
  return failure;
}

}  // namespace groom
