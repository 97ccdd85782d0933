#include "python/groom_from_python.h"

#include "groom/vocabulary.h"
#include "json/json_text.h"
#include "python/numpy_values.h"
#include "python/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace python {
namespace py = pybind11;

namespace {

// The repr of an int or float as its own type writes it, as json.dumps does for subclasses.
std::string BaseRepr(PyTypeObject& type, py::handle number) {
  PyObject* text = type.tp_repr(number.ptr());
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string TypeName(py::handle object) {
  return py::type::handle_of(object).attr("__name__").cast<std::string>();
}

[[noreturn]] void ThrowChangedSize() { throw py::value_error("container changed size during conversion"); }

bool IsFiniteIfColumn(const groom::Value& value) {
  const auto* column = std::get_if<groom::Column>(&value.data);
  return column == nullptr || groom::HasOnlyFiniteNumbers(*column);
}

// Columns stand only for bulk members: positions, counts and the collections' attributes. A
// column reads a numpy buffer, where json.dumps would write a float that is not finite as a
// word the reader refuses.
bool ColumnsAreFinite(const groom::Object& root) {
  for (const groom::Member& member : root) {
    if (!IsFiniteIfColumn(member.value)) return false;
    const groom::Object* collection = groom::AsObject(member.value);
    if (collection == nullptr) continue;
    for (const groom::Member& attribute : *collection) {
      if (!IsFiniteIfColumn(attribute.value)) return false;
    }
  }
  return true;
}

}  // namespace

GroomFromPython::Place GroomFromPython::PlaceOfMember(Place place, std::string_view name) {
  if (place == Place::Collection) return Place::Bulk;
  if (place != Place::Root) return Place::Other;
  if (name == groom::kPositions || name == groom::kCounts) return Place::Bulk;
  return groom::IsAttributeCollectionName(name) ? Place::Collection : Place::Other;
}

void GroomFromPython::Build(py::handle groom) { root_ = Convert(groom, 1, Place::Root); }

std::optional<groom::Groom> GroomFromPython::Finish() {
  groom::Object* members = groom::AsObject(root_);
  if (members == nullptr || malformed_ || !ColumnsAreFinite(*members)) return std::nullopt;
  return groom::Groom{std::move(*members)};
}

groom::Value GroomFromPython::Convert(py::handle object, std::size_t depth, Place place) {
  PyObject* raw = object.ptr();
  if (raw == Py_None) return groom::Value{};
  if (PyBool_Check(raw)) return groom::Value{raw == Py_True};
  if (PyLong_Check(raw)) return ConvertInt(object);
  if (PyFloat_Check(raw)) return ConvertFloat(PyFloat_AS_DOUBLE(raw));
  if (PyUnicode_Check(raw)) return groom::Value{ConvertString(object)};
  if (PyDict_Check(raw)) return ConvertDict(object, depth, place);
  if (PyList_Check(raw) || PyTuple_Check(raw)) return ConvertSequence(object, depth);
  if (py::isinstance<py::array>(object)) return ConvertNumpyArray(object, depth, place);
  throw py::type_error("Object of type " + TypeName(object) + " is not JSON serializable");
}

bool GroomFromPython::Enter(py::handle container, std::size_t depth) {
  if (depth > json::kMaxJsonNesting) {
    malformed_ = true;
    return false;
  }
  if (std::find(path_.begin(), path_.end(), container.ptr()) != path_.end()) {
    throw py::value_error("Circular reference detected");
  }
  path_.push_back(container.ptr());
  return true;
}

groom::Value GroomFromPython::ConvertDict(py::handle dict, std::size_t depth, Place place) {
  groom::Object members;
  if (!Enter(dict, depth)) return groom::Value{std::move(members)};
  members.reserve(static_cast<std::size_t>(PyDict_Size(dict.ptr())));
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(dict)) {
    std::string name = ConvertKey(key);
    const Place member_place = PlaceOfMember(place, name);
    members.push_back(groom::Member{std::move(name), Convert(value, depth + 1, member_place)});
  }
  path_.pop_back();
  return groom::Value{std::move(members)};
}

groom::Value GroomFromPython::ConvertSequence(py::handle sequence, std::size_t depth) {
  groom::Array elements;
  if (!Enter(sequence, depth)) return groom::Value{std::move(elements)};
  const bool list = PyList_Check(sequence.ptr());
  const Py_ssize_t count = list ? PyList_GET_SIZE(sequence.ptr()) : PyTuple_GET_SIZE(sequence.ptr());
  elements.reserve(static_cast<std::size_t>(count));
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (list && PyList_GET_SIZE(sequence.ptr()) != count) ThrowChangedSize();
    const py::object element = py::reinterpret_borrow<py::object>(
        list ? PyList_GET_ITEM(sequence.ptr(), i) : PyTuple_GET_ITEM(sequence.ptr(), i));
    elements.push_back(Convert(element, depth + 1, Place::Other));
  }
  path_.pop_back();
  return groom::Value{std::move(elements)};
}

groom::Value GroomFromPython::ConvertInt(py::handle number) {
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow == 0) return groom::NumberValue(groom::IntNumber(value));
  if (overflow > 0) {
    const unsigned long long unsigned_value = PyLong_AsUnsignedLongLong(number.ptr());
    if (!PyErr_Occurred()) return groom::NumberValue(groom::UnsignedNumber(unsigned_value));
    PyErr_Clear();
  }
  // Beyond the 64-bit ranges the reader continues in double precision, digit by digit, and
  // refuses a literal that grows too large: its own conversion of the decimal literal decides.
  const std::optional<groom::Number> parsed = json::ParseJsonNumber(BaseRepr(PyLong_Type, number));
  if (!parsed) malformed_ = true;
  return groom::NumberValue(parsed.value_or(groom::DoubleNumber(0)));
}

groom::Value GroomFromPython::ConvertFloat(double value) {
  if (!std::isfinite(value)) malformed_ = true;
  return groom::NumberValue(groom::DoubleNumber(value));
}

std::string GroomFromPython::ConvertString(py::handle text) {
  std::string bytes;
  if (!AppendJsonStringBytes(text, bytes)) malformed_ = true;
  return bytes;
}

// json.dumps turns the keys of the other scalar types into their JSON text.
std::string GroomFromPython::ConvertKey(py::handle key) {
  PyObject* raw = key.ptr();
  if (PyUnicode_Check(raw)) return ConvertString(key);
  if (raw == Py_None) return "null";
  if (PyBool_Check(raw)) return raw == Py_True ? "true" : "false";
  if (PyLong_Check(raw)) return BaseRepr(PyLong_Type, key);
  if (PyFloat_Check(raw)) {
    const double value = PyFloat_AS_DOUBLE(raw);
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return BaseRepr(PyFloat_Type, key);
  }
  throw py::type_error("keys must be str, int, float, bool or None, not " + TypeName(key));
}

groom::Value GroomFromPython::ConvertNumpyArray(py::handle object, std::size_t depth, Place place) {
  py::array array = py::reinterpret_borrow<py::array>(object);
  if (array.ndim() == 0) throw py::type_error("Object of type " + TypeName(object) + " is not JSON serializable");
  array = WithColumnElementType(array);
  // Each dimension is one level of nesting.
  if (depth + static_cast<std::size_t>(array.ndim()) - 1 > json::kMaxJsonNesting) {
    malformed_ = true;
    return groom::Value{groom::Array{}};
  }
  if (place == Place::Bulk) {
    if (std::optional<groom::Column> column = ColumnOver(array)) {
      owners_.push_back(std::move(array));
      return groom::Value{std::move(*column)};
    }
  }
  bool finite = true;
  groom::Value nested = NestedValues(array, finite);
  if (!finite) malformed_ = true;
  return nested;
}

}  // namespace python
