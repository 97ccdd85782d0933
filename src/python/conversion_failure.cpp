#include "python/conversion_failure.h"

#include "fileio/file_system_error.h"
#include "groom/groom_error.h"
#include "python/utf8_text.h"

namespace python {

ConversionFailure::ConversionFailure(const std::exception& error) : std::runtime_error(error.what()) {
  if (const auto* groom_error = dynamic_cast<const groom::GroomError*>(&error)) member = groom_error->member;
  if (const auto* file_error = dynamic_cast<const fileio::FileError*>(&error)) {
    switch (file_error->condition) {
      case fileio::FileCondition::kExists: condition = "exists"; break;
      case fileio::FileCondition::kNotFound: condition = "not_found"; break;
      case fileio::FileCondition::kPermission: condition = "permission"; break;
      case fileio::FileCondition::kOther: break;
    }
  }
}

void RegisterConversionFailure(pybind11::module_& module) {
  namespace py = pybind11;
  static py::handle failure_type;
  failure_type = py::exception<ConversionFailure>(module, "ConversionFailure", PyExc_Exception).release();
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const ConversionFailure& failure) {
      py::object member = failure.member ? py::object(py::str(*failure.member)) : py::object(py::none());
      const py::tuple arguments = py::make_tuple(TextFromBytes(failure.what()), py::str(failure.condition), member);
      PyErr_SetObject(failure_type.ptr(), arguments.ptr());
    }
  });
}

}  // namespace python
