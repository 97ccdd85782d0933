#pragma once
// Which arrays of a groom document that `read` produced are handed to Python as numpy arrays,
// and with which shape and element type. Works on the document alone, without the GIL.

#include "groom/json_types.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace python {

enum class NumericKind { Int64, Float64 };

struct NumericShape {
  NumericKind kind;
  std::size_t rows;
  std::size_t columns;  // 0 for a one-dimensional array
};

using NumericArrays = std::unordered_map<const groom::JsonValue*, NumericShape>;

// The numeric arrays among "positions", "counts" and the attributes of the three collections:
// an array whose elements are all integers (that fit 64 signed bits) or all doubles, or all
// arrays of one length of such numbers, all of one kind. Empty "positions" and "counts" have
// shapes (0, 3) and (0,); any other array is left to become a list.
// Precondition: `root` is an object; it stays unchanged while the result is used.
NumericArrays FindNumericArrays(const groom::JsonValue& root);

// Throws "Failed writing JSON" when a double anywhere in `value` is not finite: the program's
// `read` could not save that document.
void CheckSavable(const groom::JsonValue& value);

// Writes the numbers of `array` into `out` in row order. Precondition: `shape` is the array's
// entry in FindNumericArrays, `out` holds rows × max(columns, 1) elements of its kind.
void CopyNumbers(const groom::JsonValue& array, const NumericShape& shape, std::int64_t* out);
void CopyNumbers(const groom::JsonValue& array, const NumericShape& shape, double* out);

}  // namespace python
