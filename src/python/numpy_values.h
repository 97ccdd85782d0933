#pragma once
// numpy arrays as the values of a groom: a column over an array's buffer, or the nested values
// json.dumps would write for it.

#include "groom/column.h"
#include "groom/value.h"

#include <pybind11/numpy.h>

#include <optional>

namespace python {

// The array with an element type a column reads: its own, or for other numeric dtypes (half
// and extended precision, another byte order) the widest of their family in native order.
// Raises TypeError (json.dumps's) for a dtype without a JSON form. Booleans stay booleans.
pybind11::array WithColumnElementType(const pybind11::array& array);

// A column over the buffer of an array of one or two dimensions with a column element type;
// nullopt for booleans and for two dimensions of which the second is empty (rows of empty
// arrays). Precondition: the array outlives the column and stays unchanged meanwhile.
std::optional<groom::Column> ColumnOver(const pybind11::array& array);

// The nested values of the array, one array level per dimension; `finite` becomes false when
// a float among them is not finite. Precondition: the array has at least one dimension and a
// column element type or booleans.
groom::Value NestedValues(const pybind11::array& array, bool& finite);

}  // namespace python
