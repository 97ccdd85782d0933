#pragma once
// Accepting one curve node as static, linear, non-periodic strands and appending its points
// and vertex counts to the import's positions and counts.

#include "abc_import/curve_walk.h"
#include "abc_import/node_attribute_set.h"
#include "abc_import/stored_doubles.h"

#include <cstdint>
#include <vector>

namespace abc_import {

// The points and vertex counts of every node imported so far.
struct CurveGeometry {
  std::vector<StoredRun> point_runs;  // each node's stored points with its world matrix
  std::size_t point_count = 0;
  std::vector<std::int64_t> counts;
};

// Checks the node in this order and throws the first failure: "Animated groom caches are
// outside this static interchange", "Only nonperiodic linear strand curves are supported",
// "Missing Alembic positions/counts", "Too many groom points" (tested before any point of the
// node is read). Then appends the stored points of sample 0, to be transformed by the node's
// world matrix (with perspective division) as they are used, and each vertex count unchanged.
// Returns the node's own point and strand counts.
NodeCounts AppendCurveGeometry(const CurveNode& node, CurveGeometry& geometry);

}  // namespace abc_import
