#pragma once
// A conversion's failure on its way to Python: the program's message, what kind of condition
// it is (a file that exists, is missing, may not be used, or is a folder), the groom member it
// is about and the position inside that member's value, and for a file-system condition the
// system's error number and the path or paths. The package's Python side raises its Error
// types from these.

#include "python/malformed_value.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace python {

struct ConversionFailure : std::runtime_error {
  ConversionFailure(const std::exception& error);
  std::string condition;              // "", "exists", "not_found", "permission" or "is_directory"
  std::optional<std::string> member;  // the groom member the failure is about
  std::optional<IndexPath> index;     // where inside the member's value
  std::optional<int> system_error;    // errno
  std::optional<std::string> path;    // the path's bytes, and the second path's
  std::optional<std::string> second_path;
};

// Adds `ConversionFailure` to the module: raised with the arguments (message, condition,
// member, index, errno, filename, filename2), condition one of "", "exists", "not_found",
// "permission", "is_directory", member a str, index a tuple of ints and strs (dict keys),
// errno an int, the filenames str; each of the last five may be None.
void RegisterConversionFailure(pybind11::module_& module);

// Runs a conversion; its failures are thrown as ConversionFailure (raised in Python as the
// module's ConversionFailure), except running out of memory, which stays std::bad_alloc
// (MemoryError).
template <typename Step>
void RunConversion(const Step& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw ConversionFailure(error);
  }
}

}  // namespace python
