#pragma once
// A groom as a document gives it: the root members in document order, repeated names kept.
// Positions, counts and the attribute collections are members like any other, so that every
// rule that depends on member order sees the order the document has; their arrays of numbers
// are columns where the source could give them as such.

#include "groom/value.h"

namespace groom {

struct Groom {
  Object members;
};

}  // namespace groom
