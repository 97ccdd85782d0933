#include "python/numpy_values.h"

#include "json/json_text.h"
#include "python/float_text.h"
#include "python/type_name.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace python {
namespace py = pybind11;

namespace {

template <typename T>
bool HasDtype(const py::array& array) {
  return py::array_t<T>::check_(array);
}

std::optional<groom::NumberType> ColumnElementType(const py::array& array) {
  using groom::NumberType;
  if (HasDtype<std::int8_t>(array)) return NumberType::Int8;
  if (HasDtype<std::int16_t>(array)) return NumberType::Int16;
  if (HasDtype<std::int32_t>(array)) return NumberType::Int32;
  if (HasDtype<std::int64_t>(array)) return NumberType::Int64;
  if (HasDtype<std::uint8_t>(array)) return NumberType::UInt8;
  if (HasDtype<std::uint16_t>(array)) return NumberType::UInt16;
  if (HasDtype<std::uint32_t>(array)) return NumberType::UInt32;
  if (HasDtype<std::uint64_t>(array)) return NumberType::UInt64;
  if (HasDtype<float>(array)) return NumberType::Float32;
  if (HasDtype<double>(array)) return NumberType::Float64;
  return std::nullopt;
}


// Whether the reader reads back the text of a number, and the number it reads.
std::optional<groom::Number> ReadBack(groom::Number number) {
  if (number.form != groom::Number::Form::Double) return number;
  const std::optional<double> read_back = std::isfinite(number.bits.d) ? ReadBackThroughRepr(number.bits.d) : std::nullopt;
  if (!read_back) return std::nullopt;
  return groom::DoubleNumber(*read_back);
}

// The elements of dimension `dimension` on, from `offset` bytes into the buffer; `index` is
// the position of the first of them.
groom::Value Nested(const py::array& array, groom::NumberType type, std::vector<std::size_t>& index,
                    std::ptrdiff_t offset, std::optional<IndexPath>& refused) {
  const auto dimension = static_cast<py::ssize_t>(index.size());
  groom::Array elements;
  const auto extent = static_cast<std::size_t>(array.shape(dimension));
  elements.reserve(extent);
  index.push_back(0);
  for (std::size_t i = 0; i < extent; ++i, offset += array.strides(dimension)) {
    index.back() = i;
    if (dimension + 1 < array.ndim()) {
      elements.push_back(Nested(array, type, index, offset, refused));
      continue;
    }
    const char* at = static_cast<const char*>(array.data()) + offset;
    if (HasDtype<bool>(array)) {
      elements.push_back(groom::Value{*reinterpret_cast<const std::uint8_t*>(at) != 0});
      continue;
    }
    const groom::Number number = groom::LoadNumber(type, at);
    const std::optional<groom::Number> read_back = ReadBack(number);
    if (!read_back && !refused) refused.emplace(index.begin(), index.end());
    elements.push_back(groom::NumberValue(read_back.value_or(number)));
  }
  index.pop_back();
  return groom::Value{std::move(elements)};
}

// 2^exponent, for exponents of normal doubles.
double PowerOfTwo(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
}

// The unbiased binary exponent of a positive normal double or float.
int ExponentOf(double x) { return static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52) - 1023; }
int ExponentOf(float x) { return static_cast<int>(std::bit_cast<std::uint32_t>(x) >> 23) - 127; }

// The distance from a magnitude below 2^52 to its nearest integer (0 for an integer): adding
// and taking away 2^52 rounds it to an integer exactly.
double DistanceToInteger(double magnitude) {
  const double integer = (magnitude + 0x1p52) - 0x1p52;
  return std::fabs(magnitude - integer);
}

// True when a value a few units in the last place away from `x` could fare differently under
// a rule: round to the other 32-bit float, pass or fail the integral test, or cross the
// magnitude bound; tiny and huge magnitudes, where the reader's error may be larger, too.
// Exact bound tests on powers of two: a unit in the last place of a normal double or float is
// 2^(its exponent - 52, or - 23). Precondition: `x` is finite.
bool RulesMayTellApart(double x) {
  const double magnitude = std::fabs(x);
  if (x == 0) return false;
  if (magnitude < 0x1p-100 || magnitude > 0x1p100) return true;
  const double margin = 8 * PowerOfTwo(ExponentOf(magnitude) - 52);
  if (std::fabs(magnitude - 1e6) <= margin && magnitude != 1e6) return true;
  if (magnitude < 0x1p52) {
    const double distance = DistanceToInteger(magnitude);
    if (distance != 0 && distance <= margin) return true;
  }
  const float rounded = static_cast<float>(magnitude);
  const double half_float_step = PowerOfTwo(ExponentOf(rounded) - 24);
  return std::fabs(std::fabs(magnitude - rounded) - half_float_step) <= margin;
}

// The screen before RulesMayTellApart: branch-free on the bits of the magnitude, so that a
// run of doubles is screened a vector at a time.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kExponentBits = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kMillionBits = std::bit_cast<std::uint64_t>(1e6);
constexpr std::uint64_t kSmallestBits = std::bit_cast<std::uint64_t>(0x1p-100);
constexpr std::uint64_t kLargestBits = std::bit_cast<std::uint64_t>(0x1p100);

// 1 when a < b, else 0. Precondition: a, b < 2^63 (true of a magnitude's bits, and of the
// integral test's margin but for magnitudes far outside [2^-100, 2^100]).
constexpr std::uint64_t Below(std::uint64_t a, std::uint64_t b) { return (a - b) >> 63; }

// 0 only for a finite double that RulesMayTellApart passes. Within one binade a unit in the
// last place is one step of the bits, so each margin of 8 units is a distance between them,
// taken here from 8 steps below to 24 above: around 1e6's bits for the magnitude bound, and
// around 2^28 in the low 29 bits (the ones a float32 drops) for the float32 midpoints. The
// integral test is the rule's own, made on every magnitude. Zero passes; all else outside
// [2^-100, 2^100], not finite included, is for the exact test.
std::uint64_t MayTellApart(std::uint64_t bits) {
  const std::uint64_t magnitude = bits & ~kSignBit;
  const std::uint64_t outside =
      (Below(magnitude, kSmallestBits) & Below(0, magnitude)) | Below(kLargestBits, magnitude);
  const std::uint64_t bound = Below((magnitude - kMillionBits + 8) >> 5, 1);
  const std::uint64_t midpoint = Below((magnitude + (std::uint64_t{1} << 28) + 8) & 0x1FFFFFE0, 1);
  const double x = std::bit_cast<double>(magnitude);
  const std::uint64_t distance = std::bit_cast<std::uint64_t>(std::fabs(x - ((x + 0x1p52) - 0x1p52)));
  const std::uint64_t margin = (magnitude & kExponentBits) - (std::uint64_t{49} << 52);
  const std::uint64_t integral = (Below(margin, distance) ^ 1) & Below(0, distance);
  return outside | bound | midpoint | integral;
}

// Whether any of `count` contiguous doubles from `at` may need the exact test.
bool AnyMayTellApart(const char* at, std::size_t count) {
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, at + i * sizeof bits, sizeof bits);  // numpy need not align its buffer
    any |= MayTellApart(bits);
  }
  return any != 0;
}

// Rows screened at once where the block's numbers are contiguous.
constexpr std::size_t kScreenedRows = 512;

}  // namespace

void ThrowNotSerializable(py::handle object) {
  throw py::type_error("Object of type " + TypeName(object) + " is not JSON serializable");
}

std::optional<groom::Column> AsReadBackColumn(groom::Column&& column) {
  const auto* block = std::get_if<groom::NumberBlock>(&column.numbers);
  // Integers read back exactly; a float32 widened is robust under every rule.
  if (block == nullptr || block->type != groom::NumberType::Float64) {
    if (!groom::HasOnlyFiniteNumbers(column)) return std::nullopt;
    return std::move(column);
  }
  // One pass over the buffer, screened a run of rows at a time where its numbers are
  // contiguous: the finite test, then the read-back only where it may matter.
  const std::size_t per_row = column.width == 0 ? 1 : column.width;
  const auto number_bytes = static_cast<std::ptrdiff_t>(sizeof(double));
  const bool contiguous = (column.width == 0 || block->component_stride == number_bytes) &&
                          block->row_stride == static_cast<std::ptrdiff_t>(per_row) * number_bytes;
  std::vector<double> read_back;
  for (std::size_t first = 0; first < block->rows; first += kScreenedRows) {
    const std::size_t end = std::min(block->rows, first + kScreenedRows);
    const char* start = block->data + static_cast<std::ptrdiff_t>(first) * block->row_stride;
    if (contiguous && !AnyMayTellApart(start, (end - first) * per_row)) continue;
    for (std::size_t row = first; row < end; ++row) {
      const char* at = block->data + static_cast<std::ptrdiff_t>(row) * block->row_stride;
      for (std::size_t j = 0; j < per_row; ++j, at += block->component_stride) {
        double x;
        std::memcpy(&x, at, sizeof x);  // strides need not keep elements aligned
        if (MayTellApart(std::bit_cast<std::uint64_t>(x)) == 0) continue;
        if (!std::isfinite(x)) return std::nullopt;
        if (!RulesMayTellApart(x)) continue;
        const std::optional<double> back = ReadBackThroughRepr(x);
        if (!back) return std::nullopt;
        if (*back == x) continue;
        if (read_back.empty()) {
          // The first number that differs: from here on the column is a copy.
          read_back.reserve(block->rows * per_row);
          for (std::size_t r = 0; r < block->rows; ++r) {
            for (std::size_t k = 0; k < per_row; ++k) {
              read_back.push_back(groom::ToDouble(groom::NumberAt(column, r, k)));
            }
          }
        }
        read_back[row * per_row + j] = *back;
      }
    }
  }
  if (read_back.empty()) return std::move(column);
  return groom::DoubleColumn(std::move(read_back), column.width);
}

py::array WithColumnElementType(const py::array& array) {
  if (HasDtype<bool>(array) || ColumnElementType(array)) return array;
  const char* target = nullptr;
  switch (array.dtype().kind()) {
    case 'b': target = "bool"; break;
    case 'i': target = "int64"; break;
    case 'u': target = "uint64"; break;
    case 'f': target = "float64"; break;
    default: ThrowNotSerializable(array);
  }
  return array.attr("astype")(target);
}

std::optional<groom::Column> ColumnOver(const py::array& array) {
  const std::optional<groom::NumberType> type = ColumnElementType(array);
  if (!type || array.ndim() < 1 || array.ndim() > 2) return std::nullopt;
  const bool table = array.ndim() == 2;
  if (table && array.shape(1) == 0) return std::nullopt;
  groom::NumberBlock block;
  block.data = static_cast<const char*>(array.data());
  block.type = *type;
  block.rows = static_cast<std::size_t>(array.shape(0));
  block.row_stride = array.strides(0);
  block.component_stride = table ? array.strides(1) : 0;
  return groom::Column{table ? static_cast<std::size_t>(array.shape(1)) : 0, block};
}

groom::Value NestedValues(const py::array& array, std::optional<IndexPath>& refused) {
  const groom::NumberType type = ColumnElementType(array).value_or(groom::NumberType::Float64);
  std::vector<std::size_t> index;
  return Nested(array, type, index, 0, refused);
}

IndexPath FirstRefusedNumber(const groom::Column& column) {
  const std::size_t per_row = column.width == 0 ? 1 : column.width;
  for (std::size_t row = 0; row < groom::RowCount(column); ++row) {
    for (std::size_t j = 0; j < per_row; ++j) {
      if (ReadBack(groom::NumberAt(column, row, j))) continue;
      if (column.width == 0) return {row};
      return {row, j};
    }
  }
  return {};
}

}  // namespace python
