#pragma once
// Accepting one curve node as static, linear, non-periodic strands and appending its points
// and vertex counts to the import's positions and counts.

#include "abc_import/curve_walk.h"
#include "abc_import/node_attribute_set.h"

#include <cstdint>
#include <vector>

namespace abc_import {

// The points and vertex counts of every node imported so far.
struct CurveGeometry {
  std::vector<double> positions;  // X, Y, Z of each point, points in order
  std::vector<std::int64_t> counts;
};

// Checks the node in this order and throws the first failure: "Animated groom caches are
// outside this static interchange", "Only nonperiodic linear strand curves are supported",
// "Missing Alembic positions/counts", "Too many groom points" (tested before any point of the
// node is read). Then appends each point of sample 0 transformed by the node's world matrix
// (with perspective division) as X, Y, Z doubles, and each vertex count unchanged.
// Returns the node's own point and strand counts.
// Precondition: the size of `geometry.positions` is a multiple of 3.
NodeCounts AppendCurveGeometry(const CurveNode& node, CurveGeometry& geometry);

}  // namespace abc_import
