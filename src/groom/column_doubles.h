#pragma once
// A column's numbers, each as the double ToDouble gives it, in one typed loop per storage: the
// storage (and a block's number type) is decided once, before the loop, so that a rule on
// doubles runs over a column without a call or a dispatch per number.

#include "groom/column.h"

#include <algorithm>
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

template <typename Numbers, typename Take>
bool TakeOwned(const Numbers& numbers, std::size_t per_row, Take& take) {
  const std::size_t rows = numbers.size() / per_row;
  for (std::size_t row = 0, i = 0; row < rows; ++row) {
    for (std::size_t j = 0; j < per_row; ++j, ++i) {
      if (!take(row, j, AsDouble(numbers[i]))) return false;
    }
  }
  return true;
}

// An integer of the block is converted as ToDouble converts the Number LoadNumber makes of it.
template <typename T, typename Take>
bool TakeBlock(const NumberBlock& block, std::size_t per_row, Take& take) {
  for (std::size_t row = 0; row < block.rows; ++row) {
    const char* at = block.data + static_cast<std::ptrdiff_t>(row) * block.row_stride;
    for (std::size_t j = 0; j < per_row; ++j, at += block.component_stride) {
      T value;
      std::memcpy(&value, at, sizeof value);  // strides need not keep elements aligned
      if (!take(row, j, static_cast<double>(value))) return false;
    }
  }
  return true;
}

template <typename Take>
bool TakeMade(const DoubleRows& made, std::size_t per_row, Take& take) {
  std::vector<double> slice(kDoubleRowsSlice * per_row);
  const std::size_t rows = made.Rows();
  for (std::size_t first = 0; first < rows; first += kDoubleRowsSlice) {
    const std::size_t count = std::min(kDoubleRowsSlice, rows - first);
    made.Fill(first, count, slice.data());
    for (std::size_t row = 0, i = 0; row < count; ++row) {
      for (std::size_t j = 0; j < per_row; ++j, ++i) {
        if (!take(first + row, j, slice[i])) return false;
      }
    }
  }
  return true;
}

template <typename Take>
bool TakeBlockNumbers(const NumberBlock& block, std::size_t per_row, Take& take) {
  switch (block.type) {
    case NumberType::Int8: return TakeBlock<std::int8_t>(block, per_row, take);
    case NumberType::Int16: return TakeBlock<std::int16_t>(block, per_row, take);
    case NumberType::Int32: return TakeBlock<std::int32_t>(block, per_row, take);
    case NumberType::Int64: return TakeBlock<std::int64_t>(block, per_row, take);
    case NumberType::UInt8: return TakeBlock<std::uint8_t>(block, per_row, take);
    case NumberType::UInt16: return TakeBlock<std::uint16_t>(block, per_row, take);
    case NumberType::UInt32: return TakeBlock<std::uint32_t>(block, per_row, take);
    case NumberType::UInt64: return TakeBlock<std::uint64_t>(block, per_row, take);
    case NumberType::Float32: return TakeBlock<float>(block, per_row, take);
    case NumberType::Float64: break;
  }
  return TakeBlock<double>(block, per_row, take);
}

}  // namespace column_doubles

// Calls `take(row, component, x)` for every number of `column`, row after row and each row's
// components in order (component 0 for width 0), x the number as ToDouble gives it, until
// `take` returns false. Returns whether it took every number.
template <typename Take>
bool TakeDoubles(const Column& column, Take&& take) {
  const std::size_t per_row = column.width == 0 ? 1 : column.width;
  if (const auto* doubles = std::get_if<std::vector<double>>(&column.numbers)) {
    return column_doubles::TakeOwned(*doubles, per_row, take);
  }
  if (const auto* integers = std::get_if<std::vector<std::int64_t>>(&column.numbers)) {
    return column_doubles::TakeOwned(*integers, per_row, take);
  }
  if (const auto* numbers = std::get_if<std::vector<Number>>(&column.numbers)) {
    return column_doubles::TakeOwned(*numbers, per_row, take);
  }
  if (const auto* block = std::get_if<NumberBlock>(&column.numbers)) {
    return column_doubles::TakeBlockNumbers(*block, per_row, take);
  }
  return column_doubles::TakeMade(*std::get<std::shared_ptr<const DoubleRows>>(column.numbers), per_row, take);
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
  TakeDoubles(column, [&](std::size_t row, std::size_t component, double x) {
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
