/*
 * Converts a parsed JSON document into Python objects in two passes. Convert walks the tree
 * recursively with the GIL held, giving None, bools, str, int, float, lists and dicts. An array
 * node whose address is in numeric_ instead becomes a numpy array that is only allocated, and its
 * source node, shape and buffer are queued in pending_. FillArrays then copies the numbers into
 * each queued buffer, so the raw pointers in pending_ rely on the document and the returned arrays
 * outliving that second pass.
 */
#include "python/python_from_document.h"

#include "python/utf8_text.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <vector>

namespace python {
namespace py = pybind11;

namespace {

template <typename T>
py::array_t<T> EmptyArray(const NumericShape& shape) {
  // The first extent is the row count, and a second is added only when columns is nonzero: rows 3,
  // columns 0 gives shape (3), and rows 3, columns 2 gives (3, 2).
  std::vector<py::ssize_t> extents{static_cast<py::ssize_t>(shape.rows)};
  if (shape.columns != 0) extents.push_back(static_cast<py::ssize_t>(shape.columns));
  return py::array_t<T>(extents);
}

}  // namespace

py::object PythonFromDocument::Build(const groom::JsonValue& root) { return Convert(root); }

void PythonFromDocument::FillArrays() const {
  for (const PendingFill& fill : pending_) {
    if (fill.shape.kind == NumericKind::Int64) {
      CopyNumbers(*fill.source, fill.shape, static_cast<std::int64_t*>(fill.data));
    } else {
      CopyNumbers(*fill.source, fill.shape, static_cast<double*>(fill.data));
    }
  }
}

py::object PythonFromDocument::NumpyArray(const groom::JsonValue& value, const NumericShape& shape) {
  py::array array;
  if (shape.kind == NumericKind::Int64) {
    array = EmptyArray<std::int64_t>(shape);
  } else {
    array = EmptyArray<double>(shape);
  }
  // The buffer stays unfilled until FillArrays, which reads shape.kind again to choose the element
  // type the pointer is cast to.
  pending_.push_back({&value, shape, array.mutable_data()});
  return array;
}

py::object PythonFromDocument::Convert(const groom::JsonValue& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: return py::none();
    case rapidjson::kFalseType: return py::bool_(false);
    case rapidjson::kTrueType: return py::bool_(true);
    case rapidjson::kStringType: return TextFromBytes(groom::JsonString(value));
    case rapidjson::kNumberType:
      // IsDouble is tested first. The last branch takes what remains, an unsigned integer that
      // IsInt64 refused.
      if (value.IsDouble()) return py::float_(value.GetDouble());
      if (value.IsInt64()) return py::int_(value.GetInt64());
      return py::int_(value.GetUint64());
    case rapidjson::kArrayType: {
      // The lookup is by node address, so only the very nodes recorded in numeric_ become numpy
      // arrays; every other array becomes a list.
      if (const auto found = numeric_.find(&value); found != numeric_.end()) return NumpyArray(value, found->second);
      py::list list(value.Size());
      for (rapidjson::SizeType i = 0; i < value.Size(); ++i) list[i] = Convert(value[i]);
      return list;
    }
    case rapidjson::kObjectType: {
      // A repeated name keeps its first place and takes the last value, as in json.loads.
      py::dict dict;
      for (const auto& member : value.GetObject()) dict[TextFromBytes(groom::JsonString(member.name))] = Convert(member.value);
      return dict;
    }
  }
  return py::none();
}

}  // namespace python
