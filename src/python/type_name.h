#pragma once
// The name of an object's type, as Python's own messages give it.

#include <pybind11/pybind11.h>

#include <string>

namespace python {

// Precondition: the GIL is held.
inline std::string TypeName(pybind11::handle object) {
  return pybind11::type::handle_of(object).attr("__name__").cast<std::string>();
}

}  // namespace python
