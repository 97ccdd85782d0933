#pragma once
// Columns of made doubles turned into columns that hold their doubles, for callers that take
// a groom's numbers as vectors.

#include "groom/value.h"

namespace groom {

// WidenMadeNumbers for every column in `object`, at any depth.
void WidenMadeNumbers(Object& object);

}  // namespace groom
