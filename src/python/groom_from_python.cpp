/*
 * Builds a groom's value tree straight from Python objects, giving what the program's reader would
 * make of json.dumps's text. Build first records the point attributes' names, since PlaceOfMember
 * needs them to place strand attributes, and then walks the root through Convert. During the walk
 * member_ and index_ hold the position of the value being converted, so the first refused value
 * can be named. Numpy arrays in bulk places become Columns over their buffers, kept alive by
 * owners_; other arrays become nested values. Finish checks each column's floats by reading them
 * back through repr, then throws the first named malformed position, returns nullopt, or returns
 * the groom.
 */
#include "python/groom_from_python.h"

#include "groom/vocabulary.h"
#include "json/json_text.h"
#include "python/numpy_values.h"
#include "python/float_text.h"
#include "python/type_name.h"
#include "python/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace python {
namespace py = pybind11;

namespace {

// The repr of an int or float as its own type writes it, as json.dumps does for subclasses.
std::string BaseRepr(PyTypeObject& type, py::handle number) {
  // The base type's repr ignores a subclass's __repr__; a null result carries the Python error.
  PyObject* text = type.tp_repr(number.ptr());
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

[[noreturn]] void ThrowChangedSize() { throw py::value_error("container changed size during conversion"); }

// Columns stand only for bulk members: bulk arrays of the root and the collections' attributes.
template <typename Visit>
void ForEachColumn(groom::Object& root, const Visit& visit) {
  // Only values whose data holds a Column are visited; other bulk values were converted as nested
  // values.
  const auto visit_if_column = [&](const std::string& name, groom::Value& value) {
    if (auto* column = std::get_if<groom::Column>(&value.data)) visit(name, *column);
  };
  for (groom::Member& member : root) {
    switch (groom::RoleOfRootMember(member.name)) {
      case groom::RootMemberRole::BulkArray: visit_if_column(member.name, member.value); break;
      case groom::RootMemberRole::AttributeCollection:
        // A collection that is not an object has no attributes to visit.
        if (groom::Object* collection = groom::AsObject(member.value)) {
          for (groom::Member& attribute : *collection) visit_if_column(attribute.name, attribute.value);
        }
        break;
      case groom::RootMemberRole::Other: break;
    }
  }
}

}  // namespace

GroomFromPython::Place GroomFromPython::PlaceOfMember(Place place, std::string_view name) const {
  switch (place) {
    case Place::Root:
      // Root members: bulk arrays give Bulk, the strand attributes collection gives
      // StrandCollection, other attribute collections give Collection.
      switch (groom::RoleOfRootMember(name)) {
        case groom::RootMemberRole::BulkArray: return Place::Bulk;
        case groom::RootMemberRole::AttributeCollection:
          return name == groom::kStrandAttributes ? Place::StrandCollection : Place::Collection;
        case groom::RootMemberRole::Other: break;
      }
      return Place::Other;
    case Place::StrandCollection: {
      const auto& point = point_attribute_names_;
      // A strand attribute whose name also appears among the point attributes is placed Other, so
      // it is never a column; e.g. "width" in both collections converts as nested values.
      return std::find(point.begin(), point.end(), name) != point.end() ? Place::Other : Place::Bulk;
    }
    case Place::Collection: return Place::Bulk;
    // Members below Bulk or Other values are always Other.
    default: return Place::Other;
  }
}

void GroomFromPython::NotePointAttributeNames(py::handle root) {
  // A root or point attribute collection that is not a dict leaves the list empty.
  if (!PyDict_Check(root.ptr())) return;
  PyObject* point = PyDict_GetItemString(root.ptr(), groom::kPointAttributes.data());
  if (point == nullptr || !PyDict_Check(point)) return;
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(point)) {
    // A key refused here marks the groom malformed with no member to name, so Finish returns
    // nullopt rather than throwing.
    point_attribute_names_.push_back(ConvertKey(key));
  }
}

void GroomFromPython::Build(py::handle groom) {
  NotePointAttributeNames(groom);
  // Depth starts at 1 for the root.
  root_ = Convert(groom, 1, Place::Root);
}

std::optional<groom::Groom> GroomFromPython::Finish() {
  groom::Object* members = groom::AsObject(root_);
  // Columns are checked only while nothing is malformed, so the first refusal found during the
  // walk stays the one reported.
  if (members != nullptr && !malformed_) TakeReadBackColumns(*members);
  // A position is recorded only when a member was named; a malformed groom without one returns
  // nullopt below.
  if (first_malformed_) throw *first_malformed_;
  if (members == nullptr || malformed_) return std::nullopt;
  return groom::Groom{std::move(*members)};
}

void GroomFromPython::MarkMalformed(const IndexPath& inner) {
  // Only the first refusal is kept; later ones change nothing.
  if (malformed_) return;
  malformed_ = true;
  if (!member_) return;
  IndexPath index = index_;
  // With member "positions", index_ [3] and inner [1, 2], the recorded position is positions [3,
  // 1, 2].
  index.insert(index.end(), inner.begin(), inner.end());
  first_malformed_.emplace(*member_, std::move(index));
}

// A column reads a numpy buffer, where json.dumps would write a float that is not finite as a
// word the reader refuses, and a finite one as text the reader reads back.
void GroomFromPython::TakeReadBackColumns(groom::Object& root) {
  ForEachColumn(root, [&](const std::string& name, groom::Column& column) {
    if (malformed_) return;
    std::optional<groom::Column> read_back = AsReadBackColumn(std::move(column));
    if (read_back) {
      column = std::move(*read_back);
      return;
    }
    // The column's name and the first refused number's position become the current position, which
    // MarkMalformed records.
    member_ = name;
    index_ = FirstRefusedNumber(column);
    MarkMalformed();
  });
}

groom::Value GroomFromPython::Convert(py::handle object, std::size_t depth, Place place) {
  PyObject* raw = object.ptr();
  if (raw == Py_None) return groom::Value{};
  // Bool is tested before int because PyLong_Check accepts bools.
  if (PyBool_Check(raw)) return groom::Value{raw == Py_True};
  if (PyLong_Check(raw)) return ConvertInt(object);
  if (PyFloat_Check(raw)) return ConvertFloat(PyFloat_AS_DOUBLE(raw));
  if (PyUnicode_Check(raw)) return groom::Value{ConvertString(object)};
  if (PyDict_Check(raw)) return ConvertDict(object, depth, place);
  if (PyList_Check(raw) || PyTuple_Check(raw)) return ConvertSequence(object, depth);
  if (py::isinstance<py::array>(object)) return ConvertNumpyArray(object, depth, place);
  // Numpy scalars and array-like objects are tried before the TypeError.
  if (std::optional<groom::Value> value = ConvertNumpyLike(object, depth, place)) return std::move(*value);
  ThrowNotSerializable(object);
}

bool GroomFromPython::Enter(py::handle container, std::size_t depth) {
  if (depth > json::kMaxJsonNesting) {
    MarkMalformed();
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
  // Too deep: an empty object stands in, and nothing was pushed on path_.
  if (!Enter(dict, depth)) return groom::Value{std::move(members)};
  members.reserve(static_cast<std::size_t>(PyDict_Size(dict.ptr())));
  // The root's members and the collections' attributes are named in errors; a dict inside a
  // value is a step of the position.
  const bool named = place == Place::Root || place == Place::Collection || place == Place::StrandCollection;
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(dict)) {
    if (named) member_.reset();  // a name the reader refuses is no member to name
    std::string name = ConvertKey(key);
    // The place uses the converted name, so the int key 1 is looked up as "1".
    const Place member_place = PlaceOfMember(place, name);
    if (named) {
      member_ = name;
      // Each named member restarts the position; e.g. root "meta" holding {"a": [0, 1, 2]} gives
      // member "meta" and index ["a", 2] for the last element.
      index_.clear();
    } else {
      index_.emplace_back(name);
    }
    members.push_back(groom::Member{std::move(name), Convert(value, depth + 1, member_place)});
    // Only an unnamed step was pushed, so only it is popped.
    if (!named) index_.pop_back();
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
  // One index slot is pushed for the sequence and overwritten with each element's position.
  index_.emplace_back(std::size_t{0});
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (list && PyList_GET_SIZE(sequence.ptr()) != count) ThrowChangedSize();
    index_.back() = static_cast<std::size_t>(i);
    const py::object element = py::reinterpret_borrow<py::object>(
        list ? PyList_GET_ITEM(sequence.ptr(), i) : PyTuple_GET_ITEM(sequence.ptr(), i));
    elements.push_back(Convert(element, depth + 1, Place::Other));
  }
  index_.pop_back();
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
  if (!parsed) MarkMalformed();
  // A refused literal is stored as double 0 after being marked.
  return groom::NumberValue(parsed.value_or(groom::DoubleNumber(0)));
}

// The number the program reads from the text json.dumps writes for it (repr's).
groom::Value GroomFromPython::ConvertFloat(double value) {
  // A float that is not finite has no readable text, so it is marked and stored unchanged.
  const std::optional<double> read_back = std::isfinite(value) ? ReadBackThroughRepr(value) : std::nullopt;
  if (!read_back) MarkMalformed();
  return groom::NumberValue(groom::DoubleNumber(read_back.value_or(value)));
}

std::string GroomFromPython::ConvertString(py::handle text) {
  std::string bytes;
  // The bytes are returned even when marked.
  if (!AppendJsonStringBytes(text, bytes)) MarkMalformed();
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

std::optional<groom::Value> GroomFromPython::ConvertNumpyLike(py::handle object, std::size_t depth, Place place) {
  const py::module_ numpy = py::module_::import("numpy");
  // Numpy scalars go through item() to Python scalars and are converted at the same depth and
  // place, e.g. np.int64(3) as the int 3.
  if (py::isinstance(object, numpy.attr("number")) || py::isinstance(object, numpy.attr("bool_"))) {
    return Convert(object.attr("item")(), depth, place);
  }
  // bytes are text to json.dumps, not numbers.
  PyObject* raw = object.ptr();
  // bytes and bytearray support the buffer protocol, so they are excluded first and end in
  // TypeError.
  if (PyBytes_Check(raw) || PyByteArray_Check(raw)) return std::nullopt;
  const bool array_like = PyObject_CheckBuffer(raw) || py::hasattr(object, "__array_interface__") ||
                          py::hasattr(object, "__array_struct__") || py::hasattr(object, "__array__");
  if (!array_like) return std::nullopt;
  // A memoryview or any object with a numpy array interface is converted as the array
  // numpy.asarray makes of it.
  return ConvertNumpyArray(numpy.attr("asarray")(object), depth, place);
}

groom::Value GroomFromPython::ConvertNumpyArray(py::handle object, std::size_t depth, Place place) {
  // A masked array's hidden values are no values of the groom; json.dumps refuses it too.
  if (py::isinstance(object, py::module_::import("numpy.ma").attr("MaskedArray"))) {
    ThrowNotSerializable(object);
  }
  py::array array = py::reinterpret_borrow<py::array>(object);
  if (array.ndim() == 0) ThrowNotSerializable(object);
  array = WithColumnElementType(array);
  // Each dimension is one level of nesting.
  if (depth + static_cast<std::size_t>(array.ndim()) - 1 > json::kMaxJsonNesting) {
    MarkMalformed();
    return groom::Value{groom::Array{}};
  }
  // In a bulk place ColumnOver may still decline, and then the array falls through to nested
  // values.
  if (place == Place::Bulk) {
    if (std::optional<groom::Column> column = ColumnOver(array)) {
      owners_.push_back(std::move(array));
      return groom::Value{std::move(*column)};
    }
  }
  std::optional<IndexPath> refused;
  groom::Value nested = NestedValues(array, refused);
  // The refused position is inside the array and is appended to the current member's position.
  if (refused) MarkMalformed(*refused);
  return nested;
}

}  // namespace python
