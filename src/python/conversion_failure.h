#pragma once
// A conversion's failure on its way to Python: the program's message, what kind of condition
// it is (a file that exists, is missing or may not be used) and the groom member it is about.
// The package's Python side raises its Error types from these.

#include <pybind11/pybind11.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace python {

struct ConversionFailure : std::runtime_error {
  ConversionFailure(const std::exception& error);
  std::string condition;              // "", "exists", "not_found" or "permission"
  std::optional<std::string> member;  // the groom member the failure is about
};

// Adds `ConversionFailure` to the module: raised with the arguments (message, condition,
// member), condition one of "", "exists", "not_found", "permission", member a str or None.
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
