#include "python/path_argument.h"

namespace python {

std::string PathArgumentBytes(pybind11::handle path) {
  std::string bytes = pybind11::module_::import("os").attr("fsencode")(path).cast<pybind11::bytes>();
  // The system calls take the name up to its first NUL, so such a path would name another file.
  if (bytes.find('\0') != std::string::npos) throw pybind11::value_error("embedded null byte");
  return bytes;
}

}  // namespace python
