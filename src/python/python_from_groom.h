#pragma once
// A groom that `read` produced becomes the Python objects json.loads gives for its JSON text,
// with its bulk arrays of numbers as numpy arrays.

#include "groom/groom.h"

#include <pybind11/pybind11.h>

namespace python {

// "positions", "counts" and every attribute of the three collections whose values are all
// integers of 64 bits or all doubles (or equally long tuples of them, all of one kind) become
// int64 or float64 arrays, two-dimensional for tuples; columns of the groom's own become
// such arrays without a copy. Everything else becomes what json.loads gives. The groom's
// columns are moved out. Precondition: the GIL is held.
pybind11::object PythonFromGroom(groom::Groom&& groom);

}  // namespace python
