/*
 * Turns a Python groom into a JSON document, in the first of two steps. Convert picks a case by
 * the object's Python type. ConvertDict and ConvertSequence recurse with depth + 1 and keep path_
 * as the chain of open containers. A numpy array is not read here: it is stored as a number block
 * over its buffer, either kept in blocks_ or queued in pending_ with the JSON value it will fill.
 * FillArrays fills the queued values and checks every block for numbers that are not finite.
 * Conditions the reader would refuse only set malformed_, so the walk goes on; only errors
 * json.dumps would raise are thrown.
 */
#include "python/document_from_python.h"

#include "groom/vocabulary.h"
#include "json/json_text.h"
#include "python/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace python {
namespace py = pybind11;

namespace {

using Allocator = groom::JsonAllocator;

// A container's element count as a JSON array's or object's size.
rapidjson::SizeType JsonSize(Py_ssize_t count) {
  // A count above SizeType's maximum throws length_error instead of being cut short by the cast
  // below.
  if (static_cast<std::size_t>(count) > std::numeric_limits<rapidjson::SizeType>::max()) {
    throw std::length_error("container too large for a groom document");
  }
  return static_cast<rapidjson::SizeType>(count);
}

// The repr of an int or float as its own type writes it, as json.dumps does for subclasses.
std::string BaseRepr(PyTypeObject& type, py::handle number) {
  // Calls the base type's tp_repr directly, so an int subclass that overrides __repr__ is still
  // written as plain digits; a null result means a Python error is set, and error_already_set
  // carries it.
  PyObject* text = type.tp_repr(number.ptr());
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// Raised when a list's length differs from the count read before its loop began.
[[noreturn]] void ThrowChangedSize() { throw py::value_error("container changed size during conversion"); }

[[noreturn]] void ThrowNotSerializable(py::handle object) {
  throw py::type_error("Object of type " + py::type::handle_of(object).attr("__name__").cast<std::string>() +
                       " is not JSON serializable");
}

// The numpy element types the fill reads directly; others are converted first.
template <typename T>
bool HasDtype(py::handle array) {
  return py::array_t<T>::check_(array);
}

std::optional<groom::NumberType> DirectElementType(py::handle array) {
  using groom::NumberType;
  // Each check matches only an equivalent dtype; a byte-swapped or half-precision dtype matches
  // none and gets nullopt.
  if (HasDtype<bool>(array)) return NumberType::Bool;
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

// Other numeric dtypes (half and extended precision, another byte order) as the widest type
// of their family in native order; anything else has no JSON form.
py::array WithDirectElementType(const py::array& array) {
  const char* target = nullptr;
  // Kinds: 'b' bool, 'i' signed, 'u' unsigned, 'f' floating; float16 becomes float64, int16 in the
  // other byte order becomes int64, and complex, string or object dtypes raise TypeError.
  switch (array.dtype().kind()) {
    case 'b': target = "bool"; break;
    case 'i': target = "int64"; break;
    case 'u': target = "uint64"; break;
    case 'f': target = "float64"; break;
    default: ThrowNotSerializable(array);
  }
  return array.attr("astype")(target);
}

}  // namespace

// Traced: root "positions" gives Bulk; a collection's member "width" gives Bulk; any member below
// those gives Other.
DocumentFromPython::Place DocumentFromPython::PlaceOfMember(Place place, std::string_view name) {
  if (place == Place::Collection) return Place::Bulk;
  if (place != Place::Root) return Place::Other;
  if (name == groom::kPositions || name == groom::kCounts) return Place::Bulk;
  return groom::IsAttributeCollectionName(name) ? Place::Collection : Place::Other;
}

void DocumentFromPython::Build(py::handle groom) {
  // The root is at depth 1, so depth counts the levels of nesting including the root's own.
  Convert(groom, document_, 1, Place::Root);
  // A root that is not a dict is still converted whole, so TypeError and ValueError are raised as
  // usual; it only marks the document malformed.
  if (!document_.IsObject()) malformed_ = true;
}

void DocumentFromPython::FillArrays() {
  // Uses the document's allocator, so nothing else may change the document while this runs.
  for (const PendingArray& pending : pending_) {
    groom::FillJsonArray(pending.block, *pending.target, document_.GetAllocator());
    if (!groom::HasOnlyFiniteNumbers(pending.block)) malformed_ = true;
  }
  // Blocks keep standing for their arrays; here they are only checked, so one NaN in a positions
  // array marks the whole document malformed.
  for (const auto& [value, block] : blocks_) {
    if (!groom::HasOnlyFiniteNumbers(block)) malformed_ = true;
  }
}

void DocumentFromPython::Convert(py::handle object, groom::JsonValue& target, std::size_t depth, Place place) {
  PyObject* raw = object.ptr();
  if (raw == Py_None) {
    target.SetNull();
  } else if (PyBool_Check(raw)) {
    target.SetBool(raw == Py_True);
  } else if (PyLong_Check(raw)) {
    ConvertInt(object, target);
  } else if (PyFloat_Check(raw)) {
    const double value = PyFloat_AS_DOUBLE(raw);
    // json.dumps writes NaN or Infinity as a word the reader refuses; the value is stored anyway,
    // so the document stays complete.
    if (!std::isfinite(value)) malformed_ = true;
    target.SetDouble(value);
  } else if (PyUnicode_Check(raw)) {
    ConvertString(object, target);
  } else if (PyDict_Check(raw)) {
    ConvertDict(object, target, depth, place);
  } else if (PyList_Check(raw) || PyTuple_Check(raw)) {
    ConvertSequence(object, target, depth);
  } else if (py::isinstance<py::array>(object)) {
    // Only real numpy arrays get here; numpy scalars and other objects fall to TypeError.
    PlanNumpyArray(object, target, depth, place);
  } else {
    ThrowNotSerializable(object);
  }
}

bool DocumentFromPython::Enter(py::handle container, std::size_t depth) {
  // Returns before pushing, so callers that get false leave an empty container and skip their
  // pop_back.
  if (depth > json::kMaxJsonNesting) {
    malformed_ = true;
    return false;
  }
  // Only the current chain counts: the same list placed twice side by side is not circular.
  if (std::find(path_.begin(), path_.end(), container.ptr()) != path_.end()) {
    throw py::value_error("Circular reference detected");
  }
  path_.push_back(container.ptr());
  return true;
}

void DocumentFromPython::ConvertDict(py::handle dict, groom::JsonValue& target, std::size_t depth, Place place) {
  target.SetObject();
  if (!Enter(dict, depth)) return;
  Allocator& allocator = document_.GetAllocator();
  // Every member is added before any value is converted: pending arrays point into the
  // members, which must not move once they do.
  std::vector<py::object> values;
  // Sized to the dict so the values keep their order with the members they belong to.
  values.reserve(static_cast<std::size_t>(PyDict_Size(dict.ptr())));
  for (const auto& [key, value] : py::reinterpret_borrow<py::dict>(dict)) {
    groom::JsonValue name;
    ConvertKey(key, name);
    // Each member starts as null and is filled in the second loop.
    target.AddMember(name, groom::JsonValue(), allocator);
    values.push_back(py::reinterpret_borrow<py::object>(value));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // MemberBegin()[i] is the i-th added member, which pairs with values[i].
    groom::JsonValue::Member& member = target.MemberBegin()[i];
    // The member's place comes from its converted name, so an int key 1 is looked up as "1".
    Convert(values[i], member.value, depth + 1, PlaceOfMember(place, groom::JsonString(member.name)));
  }
  path_.pop_back();
}

void DocumentFromPython::ConvertSequence(py::handle sequence, groom::JsonValue& target, std::size_t depth) {
  target.SetArray();
  if (!Enter(sequence, depth)) return;
  Allocator& allocator = document_.GetAllocator();
  const bool list = PyList_Check(sequence.ptr());
  const Py_ssize_t count = list ? PyList_GET_SIZE(sequence.ptr()) : PyTuple_GET_SIZE(sequence.ptr());
  // Reserving the whole array keeps each element's address fixed for pending arrays that point at
  // it.
  target.Reserve(JsonSize(count), allocator);
  for (Py_ssize_t i = 0; i < count; ++i) {
    // Checked before each element, so a resized list raises ValueError instead of being read past
    // its end.
    if (list && PyList_GET_SIZE(sequence.ptr()) != count) ThrowChangedSize();
    const py::object element = py::reinterpret_borrow<py::object>(
        list ? PyList_GET_ITEM(sequence.ptr(), i) : PyTuple_GET_ITEM(sequence.ptr(), i));
    target.PushBack(groom::JsonValue(), allocator);
    // Converts into the element just pushed.
    Convert(element, target[target.Size() - 1], depth + 1, Place::Other);
  }
  path_.pop_back();
}

void DocumentFromPython::ConvertInt(py::handle number, groom::JsonValue& target) {
  int overflow = 0;
  // 2**63 overflows with +1 and then fits the unsigned path; -2**63 - 1 overflows with -1 and goes
  // straight to the literal.
  const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow == 0) {
    target.SetInt64(value);
    return;
  }
  if (overflow > 0) {
    // For 2**64 and above this sets OverflowError, which is cleared before the literal path.
    const unsigned long long unsigned_value = PyLong_AsUnsignedLongLong(number.ptr());
    if (!PyErr_Occurred()) {
      target.SetUint64(unsigned_value);
      return;
    }
    PyErr_Clear();
  }
  // Beyond the 64-bit ranges the reader continues in double precision, digit by digit, and
  // refuses a literal that grows too large: its own conversion of the decimal literal decides.
  const std::string literal = BaseRepr(PyLong_Type, number);
  groom::JsonDocument parsed;
  if (parsed.Parse(literal.c_str()).HasParseError()) {
    // A refused literal is stored as 0 so the document stays complete while it is marked
    // malformed.
    malformed_ = true;
    target.SetDouble(0);
  } else {
    target.SetDouble(parsed.GetDouble());
  }
}

void DocumentFromPython::ConvertString(py::handle text, groom::JsonValue& target) {
  std::string bytes;
  // A false result still leaves the bytes written, and they are stored.
  if (!AppendJsonStringBytes(text, bytes)) malformed_ = true;
  target.SetString(bytes.data(), JsonSize(static_cast<Py_ssize_t>(bytes.size())), document_.GetAllocator());
}

// json.dumps turns the keys of the other scalar types into their JSON text.
void DocumentFromPython::ConvertKey(py::handle key, groom::JsonValue& target) {
  PyObject* raw = key.ptr();
  if (PyUnicode_Check(raw)) {
    ConvertString(key, target);
    return;
  }
  std::string text;
  if (raw == Py_None) {
    text = "null";
  } else if (PyBool_Check(raw)) {
    text = raw == Py_True ? "true" : "false";
  } else if (PyLong_Check(raw)) {
    text = BaseRepr(PyLong_Type, key);
  } else if (PyFloat_Check(raw)) {
    const double value = PyFloat_AS_DOUBLE(raw);
    // A NaN or infinite key becomes a quoted name, which the reader accepts, so it does not mark
    // the document malformed.
    if (std::isnan(value)) {
      text = "NaN";
    } else if (std::isinf(value)) {
      text = value > 0 ? "Infinity" : "-Infinity";
    } else {
      // Written as float's own repr, e.g. 1.0 gives "1.0" and 1e16 gives "1e+16".
      text = BaseRepr(PyFloat_Type, key);
    }
  } else {
    throw py::type_error("keys must be str, int, float, bool or None, not " +
                         py::type::handle_of(key).attr("__name__").cast<std::string>());
  }
  target.SetString(text.data(), JsonSize(static_cast<Py_ssize_t>(text.size())), document_.GetAllocator());
}

void DocumentFromPython::PlanNumpyArray(py::handle object, groom::JsonValue& target, std::size_t depth, Place place) {
  py::array array = py::reinterpret_borrow<py::array>(object);
  // A 0-d array is refused like a scalar.
  if (array.ndim() == 0) ThrowNotSerializable(object);
  // The astype targets are all among the direct types, so the dereference at the block's
  // construction always finds one.
  if (!DirectElementType(array)) array = WithDirectElementType(array);
  target.SetArray();
  // Each dimension is one level of nesting.
  if (depth + static_cast<std::size_t>(array.ndim()) - 1 > json::kMaxJsonNesting) {
    malformed_ = true;
    return;
  }
  // The block reads the buffer in place: strides are in bytes and follow the array's layout, so no
  // copy is made.
  groom::NumberBlock block{static_cast<const char*>(array.data()), {}, {}, *DirectElementType(array)};
  for (py::ssize_t d = 0; d < array.ndim(); ++d) {
    block.shape.push_back(JsonSize(array.shape(d)));
    block.strides.push_back(array.strides(d));
  }
  // A 3-d positions array, or any array outside a bulk member, is queued and filled into target
  // instead.
  if (place == Place::Bulk && array.ndim() <= 2) {
    blocks_.emplace(&target, std::move(block));
  } else {
    pending_.push_back({&target, std::move(block)});
  }
  // Holding the array, including an astype copy that nothing else refers to, keeps the block's
  // data pointer valid until the object is destroyed.
  owners_.push_back(std::move(array));
}

}  // namespace python
