#pragma once
// A path given from Python: str, bytes or os.PathLike, taken as the bytes the program would
// receive as a command-line argument.

#include <pybind11/pybind11.h>

#include <string>

namespace python {

// Returns os.fsencode(path). Raises TypeError for what os.fsencode refuses and ValueError
// for a path holding a NUL byte, which no file name can hold. Precondition: the GIL is held.
std::string PathArgumentBytes(pybind11::handle path);

}  // namespace python
