#pragma once
// The structural gate of `write`: checks a groom in a fixed order, throwing std::runtime_error
// with the first violation's message, and converts what it checks, once, into what the export
// writes. The kinds of ordinary attributes are the export's rules, not validation's: their
// failures come in the export's order, after those of staging the output.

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
// attributes in member order (point, strand, groom), each converted to its kind or holding the
// kind failure that the export reports if it comes to write that attribute (a shadowed one it
// does not write). Points into the groom it was made from, which must outlive it.
struct CheckedGroom {
  StrandGeometry strands;
  std::array<std::vector<TypedAttribute>, 3> collections;
};

// Throws the message of the first violation; changes nothing.
[[nodiscard]] CheckedGroom ValidateGroomDocument(const Groom& groom);

}  // namespace groom
