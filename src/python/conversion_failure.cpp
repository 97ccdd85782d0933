/*
 * Turns exceptions raised during conversion into a Python ConversionFailure with structured
 * fields. The constructor copies the message and, by dynamic casts, a groom member, a malformed
 * value's index path and a file error's condition, error value and paths.
 * RegisterConversionFailure creates the Python type and a translator that raises it with these as
 * arguments, absent ones as None.
 */
#include "python/conversion_failure.h"

#include "fileio/file_system_error.h"
#include "groom/groom_error.h"
#include "python/malformed_value.h"
#include "python/utf8_text.h"

namespace python {
namespace py = pybind11;

namespace {

// kOther, like any value not listed, gives an empty string, which reaches Python as condition "".
const char* ConditionName(fileio::FileCondition condition) {
  switch (condition) {
    case fileio::FileCondition::kExists: return "exists";
    case fileio::FileCondition::kNotFound: return "not_found";
    case fileio::FileCondition::kPermission: return "permission";
    case fileio::FileCondition::kIsDirectory: return "is_directory";
    case fileio::FileCondition::kOther: break;
  }
  return "";
}

py::object PathOrNone(const std::optional<std::string>& path) {
  return path ? py::object(TextFromBytes(*path)) : py::object(py::none());
}

// Each step keeps its kind: a position becomes an int and a key becomes text, so {2, "name"}
// becomes (2, "name").
py::tuple IndexTuple(const IndexPath& index) {
  py::tuple steps(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (const auto* position = std::get_if<std::size_t>(&index[i])) {
      steps[i] = py::int_(*position);
    } else {
      steps[i] = TextFromBytes(std::get<std::string>(index[i]));
    }
  }
  return steps;
}

// The program never replaces, so a folder at its destination is taken like anything there; a
// replacing write says what is in its way.
std::string MessageOf(const std::exception& error) {
  const auto* file_error = dynamic_cast<const fileio::FileError*>(&error);
  if (file_error != nullptr && file_error->condition == fileio::FileCondition::kIsDirectory) {
    return "Destination is a directory";
  }
  return error.what();
}

}  // namespace

// The casts are independent, so an exception of several of these types fills each matching field.
ConversionFailure::ConversionFailure(const std::exception& error) : std::runtime_error(MessageOf(error)) {
  if (const auto* groom_error = dynamic_cast<const groom::GroomError*>(&error)) member = groom_error->member;
  if (const auto* malformed = dynamic_cast<const MalformedValue*>(&error)) index = malformed->index;
  if (const auto* file_error = dynamic_cast<const fileio::FileError*>(&error)) {
    condition = ConditionName(file_error->condition);
    // Only a nonzero code is kept, as the value of its default condition rather than its raw
    // value.
    if (file_error->error) system_error = file_error->error.default_error_condition().value();
    if (!file_error->path.empty()) path = file_error->path.string();
    if (!file_error->second_path.empty()) second_path = file_error->second_path.string();
  }
}

void RegisterConversionFailure(py::module_& module) {
  // Static so the capture-free translator can reach it; release() keeps the reference, so the type
  // is never freed.
  static py::handle failure_type;
  failure_type = py::exception<ConversionFailure>(module, "ConversionFailure", PyExc_Exception).release();
  // Only ConversionFailure is caught here; anything else leaves the lambda, and pybind11 tries its
  // other translators.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const ConversionFailure& failure) {
      const py::object member = failure.member ? py::object(TextFromBytes(*failure.member)) : py::object(py::none());
      const py::object index = failure.index ? py::object(IndexTuple(*failure.index)) : py::object(py::none());
      const py::object system_error = failure.system_error ? py::object(py::int_(*failure.system_error)) : py::object(py::none());
      const py::tuple arguments = py::make_tuple(TextFromBytes(failure.what()), py::str(failure.condition), member, index,
                                                 system_error, PathOrNone(failure.path), PathOrNone(failure.second_path));
      PyErr_SetObject(failure_type.ptr(), arguments.ptr());
    }
  });
}

}  // namespace python
