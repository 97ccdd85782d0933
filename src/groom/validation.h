#pragma once
// The structural gate of `write`: checks a groom in a fixed order, throwing std::runtime_error
// with the first violation's message, and converts what it checks, once, into what the export
// writes.

#include "groom/groom.h"
#include "groom/typed_attribute.h"

#include <Imath/ImathVec.h>

#include <array>
#include <cstdint>
#include <vector>

namespace groom {

// The strands: positions as 32-bit floats, counts as 32-bit integers.
struct StrandGeometry {
  std::vector<Imath::V3f> positions;
  std::vector<std::int32_t> counts;
};

// A groom that passed validation, converted: its strands, and each attribute collection's
// attributes in member order (point, strand, groom), converted to their kinds. Points into
// the groom it was made from, which must outlive it.
struct ValidGroom {
  StrandGeometry strands;
  std::array<std::vector<TypedAttribute>, 3> collections;
};

// Throws the message of the first violation; changes nothing.
ValidGroom ValidateGroomDocument(const Groom& groom);

}  // namespace groom
