#include "python/numpy_values.h"

#include <cmath>
#include <cstdint>
#include <string>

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

[[noreturn]] void ThrowNotSerializable(const py::array& array) {
  throw py::type_error("Object of type " + py::type::handle_of(array).attr("__name__").cast<std::string>() +
                       " is not JSON serializable");
}

// The elements of dimension `dimension` on, from `offset` bytes into the buffer.
groom::Value Nested(const py::array& array, groom::NumberType type, py::ssize_t dimension, std::ptrdiff_t offset,
                    bool& finite) {
  groom::Array elements;
  const auto extent = static_cast<std::size_t>(array.shape(dimension));
  elements.reserve(extent);
  for (std::size_t i = 0; i < extent; ++i, offset += array.strides(dimension)) {
    if (dimension + 1 < array.ndim()) {
      elements.push_back(Nested(array, type, dimension + 1, offset, finite));
      continue;
    }
    const char* at = static_cast<const char*>(array.data()) + offset;
    if (HasDtype<bool>(array)) {
      elements.push_back(groom::Value{*reinterpret_cast<const std::uint8_t*>(at) != 0});
      continue;
    }
    const groom::Number number = groom::LoadNumber(type, at);
    finite &= number.form != groom::Number::Form::Double || std::isfinite(number.bits.d);
    elements.push_back(groom::NumberValue(number));
  }
  return groom::Value{std::move(elements)};
}

}  // namespace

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

groom::Value NestedValues(const py::array& array, bool& finite) {
  const groom::NumberType type = ColumnElementType(array).value_or(groom::NumberType::Float64);
  return Nested(array, type, 0, 0, finite);
}

}  // namespace python
