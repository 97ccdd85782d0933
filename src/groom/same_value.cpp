/*
 * Compares two Values structurally. SameValue dispatches on the variant alternative and recurses
 * through arrays and objects. It treats a Column as equal to an Array whose elements match the
 * column's rows. Numbers match only in the same form, so Int 1 differs from Double 1.0, and
 * doubles compare by bit pattern. Columns compare row by row through NumberAt once their row
 * counts and widths agree.
 */
#include "groom/same_value.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace groom {
namespace {

bool SameNumber(Number a, Number b) {
  if (a.form != b.form) return false;
  switch (a.form) {
    case Number::Form::Int: return a.bits.i == b.bits.i;
    case Number::Form::UInt: return a.bits.u == b.bits.u;
    case Number::Form::Double: break;
  }
  // Comparing bit patterns makes -0.0 differ from 0.0, and makes a NaN equal to a NaN with the
  // same bits.
  return std::bit_cast<std::uint64_t>(a.bits.d) == std::bit_cast<std::uint64_t>(b.bits.d);
}

bool SameRow(const Column& a, const Column& b, std::size_t row) {
  // A width of 0 marks a column of plain numbers, which still holds one number per row, at index
  // 0.
  for (std::size_t j = 0; j < (a.width == 0 ? 1 : a.width); ++j) {
    if (!SameNumber(NumberAt(a, row, j), NumberAt(b, row, j))) return false;
  }
  return true;
}

bool SameColumns(const Column& a, const Column& b) {
  const std::size_t rows = RowCount(a);
  if (rows != RowCount(b)) return false;
  // Two empty columns match before their widths are compared, since both are the same empty array.
  if (rows == 0) return true;
  if (a.width != b.width) return false;
  for (std::size_t row = 0; row < rows; ++row) {
    if (!SameRow(a, b, row)) return false;
  }
  return true;
}

// Element `row` of a column as the value it stands for: a number, or an array of numbers.
Value RowValue(const Column& column, std::size_t row) {
  // Width 0 gives a bare number; any other width gives an array of `width` numbers, to be compared
  // with the array's element.
  if (column.width == 0) return NumberValue(NumberAt(column, row, 0));
  Array tuple;
  tuple.reserve(column.width);
  for (std::size_t j = 0; j < column.width; ++j) tuple.push_back(NumberValue(NumberAt(column, row, j)));
  return Value{std::move(tuple)};
}

bool SameAsColumn(const Array& array, const Column& column) {
  if (array.size() != RowCount(column)) return false;
  for (std::size_t row = 0; row < array.size(); ++row) {
    if (!SameValue(array[row], RowValue(column, row))) return false;
  }
  return true;
}

bool SameArrays(const Array& a, const Array& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (!SameValue(a[k], b[k])) return false;
  }
  return true;
}

}  // namespace

bool SameMembers(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].name != b[k].name || !SameValue(a[k].value, b[k].value)) return false;
  }
  return true;
}

bool SameValue(const Value& a, const Value& b) {
  const auto* a_column = std::get_if<Column>(&a.data);
  const auto* b_column = std::get_if<Column>(&b.data);
  const auto* a_array = std::get_if<Array>(&a.data);
  const auto* b_array = std::get_if<Array>(&b.data);
  // A column paired with an array is handled before the kinds are compared: they are different
  // variant alternatives, yet they can stand for the same JSON array.
  if (a_column != nullptr && b_array != nullptr) return SameAsColumn(*b_array, *a_column);
  if (a_array != nullptr && b_column != nullptr) return SameAsColumn(*a_array, *b_column);
  if (a.data.index() != b.data.index()) return false;
  return std::visit(
      [&](const auto& a_data) {
        using Data = std::decay_t<decltype(a_data)>;
        // The index check above ensures that b holds the same alternative, so this get does not
        // throw.
        const Data& b_data = std::get<Data>(b.data);
        if constexpr (std::is_same_v<Data, Number>) {
          return SameNumber(a_data, b_data);
        } else if constexpr (std::is_same_v<Data, Column>) {
          return SameColumns(a_data, b_data);
        } else if constexpr (std::is_same_v<Data, Array>) {
          return SameArrays(a_data, b_data);
        } else if constexpr (std::is_same_v<Data, Object>) {
          return SameMembers(a_data, b_data);
        } else {
          return a_data == b_data;
        }
      },
      a.data);
}

}  // namespace groom
