#pragma once
// Accepting one curve node as static, linear, non-periodic strands and appending its points
// and vertex counts to the import's positions and counts.

#include "abc_import/curve_walk.h"
#include "abc_import/node_attribute_set.h"
#include "groom/json_types.h"

namespace abc_import {

// Checks the node in this order and throws the first failure: "Animated groom caches are
// outside this static interchange", "Only nonperiodic linear strand curves are supported",
// "Missing Alembic positions/counts", "Too many groom points" (tested before any point of the
// node is read). Then appends each point of sample 0 transformed by the node's world matrix
// (with perspective division) as [X, Y, Z] doubles, and each vertex count unchanged.
// Returns the node's own point and strand counts.
// Precondition: `positions` and `counts` are arrays owned by `allocator`.
NodeCounts AppendCurveGeometry(const CurveNode& node, groom::JsonValue& positions, groom::JsonValue& counts,
                               groom::JsonAllocator& allocator);

}  // namespace abc_import
