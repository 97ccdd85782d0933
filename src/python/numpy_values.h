#pragma once
// numpy arrays as the values of a groom: a column over an array's buffer, or the nested values
// json.dumps would write for it. A double takes the value the program reads from its repr
// text (ReadBackThroughRepr), so that the groom is the one json.dumps text would give.

#include "groom/column.h"
#include "groom/value.h"
#include "python/malformed_value.h"

#include <pybind11/numpy.h>

#include <optional>

namespace python {

// Raises the TypeError json.dumps raises for `object`, a value without a JSON form.
[[noreturn]] void ThrowNotSerializable(pybind11::handle object);

// The array with an element type a column reads: its own, or for other numeric dtypes (half
// and extended precision, another byte order) the widest of their family in native order.
// Raises TypeError (json.dumps's) for a dtype without a JSON form. Booleans stay booleans.
pybind11::array WithColumnElementType(const pybind11::array& array);

// A column over the buffer of an array of one or two dimensions with a column element type;
// nullopt for booleans and for two dimensions of which the second is empty (rows of empty
// arrays). Precondition: the array outlives the column and stays unchanged meanwhile.
std::optional<groom::Column> ColumnOver(const pybind11::array& array);

// A column whose every number gives the rules (the float32 rounding, the integral test, the
// magnitude bound) the result its read-back value would give: the column itself where that
// holds for each of its numbers, else an owned copy with the read-back values where it matters.
// nullopt when a number is not finite or the reader refuses its text. Needs no GIL.
std::optional<groom::Column> AsReadBackColumn(groom::Column&& column);

// The position (row, and component for tuples) of the first number of the column that is not
// finite or whose text the reader refuses. Precondition: there is one.
IndexPath FirstRefusedNumber(const groom::Column& column);

// The nested values of the array, one array level per dimension, doubles read back;
// `refused` receives the index of the first double among them that is not finite or whose
// text is refused. Precondition: the array has at least one dimension and a column element
// type or booleans.
groom::Value NestedValues(const pybind11::array& array, std::optional<IndexPath>& refused);

}  // namespace python
