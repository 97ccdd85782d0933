#pragma once
// Appending the elements of one attribute's values to another's, whether either is held as a
// column or as an array of values.

#include "groom/value.h"

namespace abc_import {

// Appends the elements of `source` to `target`. A column joins a column of the same number
// type and width as numbers; otherwise `target` becomes the array of values of both element
// sequences (a column's element is a number, or an array of `width` numbers), so that its text
// is the concatenation of the two either way.
// Precondition: each of `target` and `source` is an array or a column.
void AppendElements(groom::Value& target, groom::Value&& source);

}  // namespace abc_import
