#pragma once
// The hierarchy walk: every curves object of an archive with its accumulated transform.

#include "abc_reader/archive_reader.h"
#include "abc_reader/curves_reader.h"

#include <Imath/ImathMatrix.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace abc_import {

// One collected curves object. `world` is row-major and applied to row vectors (p × world).
struct CurveNode {
  abc::ObjectReader object;
  abc::CurvesReader curves;
  Imath::M44d world;
};

// The most objects a walk visits for an archive of `file_size` bytes. Instances are visited
// once per place they appear, so nested instancing could otherwise multiply the work far
// beyond what the file holds.
std::uint64_t MaxWalkVisits(std::size_t file_size);

// Visits `object` and everything below it depth first in pre-order, children in index order.
// A transform object's sample 0 gives M = L × parent when it inherits, else M = L; other
// objects pass the parent matrix on. Each curves object is opened and appended with its M.
// Throws "Damaged Alembic archive" beyond `max_visits` objects, and the reader's errors for
// transforms and curves schemas it cannot read.
void CollectCurveNodes(const abc::ObjectReader& object, const Imath::M44d& parent, std::vector<CurveNode>& nodes,
                       std::uint64_t max_visits);

}  // namespace abc_import
