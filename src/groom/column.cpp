/*
 * Reads a column's numbers whatever their storage. Numbers in a block are found by byte offset and
 * read with unaligned loads that decode each NumberType into a Number. Made doubles come from
 * DoubleRows, one row per call or in slices through ForEachMadeSlice. RowCount, the finiteness
 * check and WidenMadeNumbers each choose their path once from the storage variant.
 * WidenMadeNumbers turns made doubles into an owned vector, so later reads take NumberAt's inline
 * vector path.
 */
#include "groom/column.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace groom {
namespace {

template <typename T>
T Load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);  // strides need not keep elements aligned
  return value;
}

}  // namespace

// Only UInt64 goes through UnsignedNumber, since its values above 2^63 − 1 have no int64 form;
// every narrower or signed integer type is passed to IntNumber.
Number LoadNumber(NumberType type, const char* at) {
  switch (type) {
    case NumberType::Int8: return IntNumber(Load<std::int8_t>(at));
    case NumberType::Int16: return IntNumber(Load<std::int16_t>(at));
    case NumberType::Int32: return IntNumber(Load<std::int32_t>(at));
    case NumberType::Int64: return IntNumber(Load<std::int64_t>(at));
    case NumberType::UInt8: return IntNumber(Load<std::uint8_t>(at));
    case NumberType::UInt16: return IntNumber(Load<std::uint16_t>(at));
    case NumberType::UInt32: return IntNumber(Load<std::uint32_t>(at));
    case NumberType::UInt64: return UnsignedNumber(Load<std::uint64_t>(at));
    case NumberType::Float32: return DoubleNumber(Load<float>(at));
    // Float64 breaks out to the load after the switch, so a value outside the listed cases is also
    // read as a double.
    case NumberType::Float64: break;
  }
  return DoubleNumber(Load<double>(at));
}

namespace {

// Width 0 still stores one number per row, so every row holds at least one number.
std::size_t NumbersPerRow(const Column& column) { return column.width == 0 ? 1 : column.width; }

template <typename Float>
bool BlockIsFinite(const NumberBlock& block, std::size_t per_row) {
  // Every number is checked; the loop does not stop at the first non-finite one.
  bool finite = true;
  for (std::size_t row = 0; row < block.rows; ++row) {
    // Strides are signed: row 2 with a row_stride of −24 starts 48 bytes before data.
    const char* at = block.data + static_cast<std::ptrdiff_t>(row) * block.row_stride;
    // For width 0 per_row is 1, so component_stride is added only after the row's single number
    // and is never used to read.
    for (std::size_t j = 0; j < per_row; ++j, at += block.component_stride) finite &= std::isfinite(Load<Float>(at));
  }
  return finite;
}

// Made doubles, checked a slice of rows at a time.
bool MadeNumbersAreFinite(const DoubleRows& made, std::size_t per_row) {
  // ForEachMadeSlice stops at the first slice holding a non-finite double, so later slices are
  // never made.
  return ForEachMadeSlice(made, per_row, [&](std::size_t, std::size_t count, const double* numbers) {
    bool finite = true;
    for (std::size_t i = 0; i < count * per_row; ++i) finite &= std::isfinite(numbers[i]);
    return finite;
  });
}

}  // namespace

std::size_t RowCount(const Column& column) {
  return std::visit(
      [&](const auto& numbers) -> std::size_t {
        using Numbers = std::decay_t<decltype(numbers)>;
        if constexpr (std::is_same_v<Numbers, NumberBlock>) {
          return numbers.rows;
        } else if constexpr (std::is_same_v<Numbers, std::shared_ptr<const DoubleRows>>) {
          return numbers->Rows();
        } else {
          // Owned vectors hold rows × max(width, 1) numbers: 12 doubles at width 3 give 4 rows,
          // and a trailing partial row is not counted.
          return numbers.size() / NumbersPerRow(column);
        }
      },
      column.numbers);
}

Number BlockNumberAt(const NumberBlock& block, std::size_t row, std::size_t component) {
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * block.row_stride +
                                static_cast<std::ptrdiff_t>(component) * block.component_stride;
  return LoadNumber(block.type, block.data + offset);
}

Number MadeNumberAt(const Column& column, std::size_t row, std::size_t component) {
  // Fill works in whole rows, so all max(width, 1) doubles of the row are made to read one
  // component.
  std::vector<double> numbers(NumbersPerRow(column));
  // Reached only for made storage; std::get throws std::bad_variant_access for any other.
  std::get<std::shared_ptr<const DoubleRows>>(column.numbers)->Fill(row, 1, numbers.data());
  return DoubleNumber(numbers[component]);
}

bool HasOnlyFiniteNumbers(const Column& column) {
  if (const auto* made = std::get_if<std::shared_ptr<const DoubleRows>>(&column.numbers)) {
    return MadeNumbersAreFinite(**made, NumbersPerRow(column));
  }
  if (const auto* block = std::get_if<NumberBlock>(&column.numbers)) {
    // Only float blocks can hold a non-finite number, so integer blocks give true.
    if (block->type == NumberType::Float32) return BlockIsFinite<float>(*block, NumbersPerRow(column));
    if (block->type == NumberType::Float64) return BlockIsFinite<double>(*block, NumbersPerRow(column));
    return true;
  }
  if (const auto* doubles = std::get_if<std::vector<double>>(&column.numbers)) {
    bool finite = true;
    for (const double x : *doubles) finite &= std::isfinite(x);
    return finite;
  }
  if (const auto* numbers = std::get_if<std::vector<Number>>(&column.numbers)) {
    bool finite = true;
    // Integer forms of Number are always finite; only the Double form is tested.
    for (const Number& n : *numbers) finite &= n.form != Number::Form::Double || std::isfinite(n.bits.d);
    return finite;
  }
  // Owned int64 vectors end here, and all their numbers are finite.
  return true;
}

Column DoubleColumn(std::vector<double> numbers, std::size_t width) { return Column{width, std::move(numbers)}; }

Column IntegerColumn(std::vector<std::int64_t> numbers, std::size_t width) {
  return Column{width, std::move(numbers)};
}

void WidenMadeNumbers(Column& column) {
  const auto* made = std::get_if<std::shared_ptr<const DoubleRows>>(&column.numbers);
  // Any other storage is left unchanged.
  if (made == nullptr) return;
  // Appended slice by slice to reserved room: zeroing a vector first would touch every page twice.
  const std::size_t per_row = NumbersPerRow(column);
  std::vector<double> numbers;
  numbers.reserve((*made)->Rows() * per_row);
  ForEachMadeSlice(**made, per_row, [&](std::size_t, std::size_t count, const double* slice) {
    numbers.insert(numbers.end(), slice, slice + count * per_row);
    // Returning true takes every slice, so the vector ends with all Rows() × per_row doubles.
    return true;
  });
  // Assigning the vector drops the column's reference to its DoubleRows.
  column.numbers = std::move(numbers);
}

}  // namespace groom
