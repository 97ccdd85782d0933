#pragma once
// The structural gate of `write`: checks a groom document in a fixed order and throws
// std::runtime_error with the first violation's message.

#include "groom/json_types.h"
#include "groom/number_block.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <vector>

namespace groom {

// The strands of a valid document, converted once: its positions as 32-bit floats and its
// counts as 32-bit integers.
struct StrandGeometry {
  std::vector<Imath::V3f> positions;
  std::vector<std::int32_t> counts;
};

// Takes any value: a root that is not an object fails with "Missing positions". Throws
// std::runtime_error with the message of the first violation; changes nothing. Returns the
// strands that the checks converted. `blocks` stand for the bulk arrays they replace.
// Precondition: every block has one or two dimensions.
StrandGeometry ValidateGroomDocument(const JsonValue& root, const NumberBlocks& blocks = {});

}  // namespace groom
