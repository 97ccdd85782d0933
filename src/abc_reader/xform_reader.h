#pragma once
// Sample 0 of a transform object (".xform"): the operation stack folded into one matrix
// for row vectors (a point is transformed as p × M).

#include "abc_reader/archive_reader.h"

#include <Imath/ImathMatrix.h>

namespace abc {

struct XformSample {
  Imath::M44d matrix;
  bool inherits = true;
};

// Throws kMissingProperty + ".xform" without the schema compound (so for an invalid object),
// kPropertyTypeMismatch + name for ".ops", ".vals" or ".inherits" of the wrong type, and the
// damaged archive error for an unknown operation code or fewer values than channels.
[[nodiscard]] XformSample ReadXformSample(const ObjectReader& object);

}  // namespace abc
