#pragma once
// A column: a groom's bulk array of numbers (positions, counts, an attribute's values) held as
// numbers rather than as one value per element. Each element is a number, or a tuple of
// `width` numbers. The numbers live in a vector of the column's own, or in a block of memory
// that someone else owns (a numpy array's buffer), or are made as they are used from numbers
// kept elsewhere (an archive's stored floats).

#include "groom/number.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace groom {

enum class NumberType { Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Float32, Float64 };

// Numbers in memory the column does not own: `rows` elements, each a number (width 0) or a
// tuple of `width` numbers, every number of `type` in native byte order at any byte stride.
// Plain data; its owner keeps the buffer alive and unchanged while the column is used.
struct NumberBlock {
  const char* data = nullptr;
  NumberType type = NumberType::Float64;
  std::size_t rows = 0;
  std::ptrdiff_t row_stride = 0;
  std::ptrdiff_t component_stride = 0;  // used when width > 0
};

// The number of `type` stored at `at` (native byte order, any alignment).
[[nodiscard]] Number LoadNumber(NumberType type, const char* at);

// Made doubles are taken this many rows at a time where a column's numbers are read in order.
inline constexpr std::size_t kDoubleRowsSlice = 4096;

// Doubles made when they are used, rows at a time, so that a large column need not be held
// widened. Its maker keeps what it reads alive and unchanged for as long as it exists.
class DoubleRows {
 public:
  virtual ~DoubleRows() = default;
  virtual std::size_t Rows() const = 0;
  // Writes rows [first, first + count), the column's max(width, 1) doubles each, to `out`.
  // Safe to call from several threads at once. Precondition: first + count <= Rows().
  virtual void Fill(std::size_t first, std::size_t count, double* out) const = 0;
};

// Makes the rows kDoubleRowsSlice at a time, in order, `per_row` doubles each, and hands each
// slice to take(first_row, row_count, doubles) until it returns false. Returns whether every
// slice was taken.
template <typename Take>
bool ForEachMadeSlice(const DoubleRows& made, std::size_t per_row, Take&& take) {
  std::vector<double> slice(kDoubleRowsSlice * per_row);
  const std::size_t rows = made.Rows();
  for (std::size_t first = 0; first < rows; first += kDoubleRowsSlice) {
    const std::size_t count = std::min(kDoubleRowsSlice, rows - first);
    made.Fill(first, count, slice.data());
    if (!take(first, count, static_cast<const double*>(slice.data()))) return false;
  }
  return true;
}

struct Column {
  // 0: each element is a number; n > 0: each element is a tuple of n numbers.
  std::size_t width = 0;
  // Owned numbers in row order (rows × max(width, 1) of them), a block, or doubles made as
  // they are used.
  std::variant<std::vector<Number>, std::vector<double>, std::vector<std::int64_t>, NumberBlock,
               std::shared_ptr<const DoubleRows>>
      numbers;
};

// The number of elements (rows).
[[nodiscard]] std::size_t RowCount(const Column& column);

// Number `component` of element `row` of a block, or of made doubles. Precondition: as NumberAt's.
[[nodiscard]] Number BlockNumberAt(const NumberBlock& block, std::size_t row, std::size_t component);
[[nodiscard]] Number MadeNumberAt(const Column& column, std::size_t row, std::size_t component);

// Number `component` of element `row`; for width 0 the component is 0. Inline, so that a loop
// over a column of owned numbers reads them straight from their vector.
// Precondition: row < RowCount(column), component < max(width, 1).
[[nodiscard]] inline Number NumberAt(const Column& column, std::size_t row, std::size_t component) {
  assert(row < RowCount(column) && component < (column.width == 0 ? 1 : column.width));
  const std::size_t index = row * (column.width == 0 ? 1 : column.width) + component;
  if (const auto* numbers = std::get_if<std::vector<Number>>(&column.numbers)) return (*numbers)[index];
  if (const auto* doubles = std::get_if<std::vector<double>>(&column.numbers)) return DoubleNumber((*doubles)[index]);
  if (const auto* integers = std::get_if<std::vector<std::int64_t>>(&column.numbers)) {
    return IntNumber((*integers)[index]);
  }
  if (const auto* block = std::get_if<NumberBlock>(&column.numbers)) return BlockNumberAt(*block, row, component);
  return MadeNumberAt(column, row, component);
}

// False when a floating-point number of the column is not finite.
[[nodiscard]] bool HasOnlyFiniteNumbers(const Column& column);

// A column of owned doubles or integers, `width` per element (0 for single numbers).
[[nodiscard]] Column DoubleColumn(std::vector<double> numbers, std::size_t width);
[[nodiscard]] Column IntegerColumn(std::vector<std::int64_t> numbers, std::size_t width);

// The column's made doubles in a vector of its own (unchanged for any other storage).
void WidenMadeNumbers(Column& column);

}  // namespace groom
