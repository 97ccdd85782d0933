#include "abc_import/curve_geometry.h"

#include "groom/vocabulary.h"
#include "platform/memory_advice.h"

#include <Imath/ImathVec.h>

#include <algorithm>
#include <stdexcept>

namespace abc_import {
namespace {

void AcceptCurves(const CurveNode& node) {
  if (node.curves.Variance() != abc::TopologyVariance::Constant) {
    throw std::runtime_error("Animated groom caches are outside this static interchange");
  }
  const abc::CurveKind kind = node.curves.ReadKind();
  if (kind.type != abc::CurveType::Linear || kind.wrap != abc::CurvePeriodicity::NonPeriodic) {
    throw std::runtime_error("Only nonperiodic linear strand curves are supported");
  }
  if (!node.curves.HasPositionsAndCounts()) throw std::runtime_error("Missing Alembic positions/counts");
}

// p × world with perspective division, appended as X, Y, Z; Imath forms each sum left to right
// in double.
void AppendTransformedPoint(const Imath::V3f& stored, const Imath::M44d& world, std::vector<double>& out) {
  Imath::V3d point;
  world.multVecMatrix(Imath::V3d(stored), point);
  out.push_back(point.x);
  out.push_back(point.y);
  out.push_back(point.z);
}

// Room for `more` values after those `values` holds, growing geometrically so that many small
// nodes cost linear time. Reserved rather than resized: zeroing would touch every page twice.
void ReserveMore(std::vector<double>& values, std::size_t more) {
  const std::size_t needed = values.size() + more;
  if (needed <= values.capacity()) return;
  values.reserve(std::max(needed, 2 * values.capacity()));
  platform::AdviseHugePages(values.data(), values.capacity() * sizeof(double));
}

}  // namespace

NodeCounts AppendCurveGeometry(const CurveNode& node, CurveGeometry& geometry) {
  std::vector<double>& positions = geometry.positions;
  AcceptCurves(node);
  const abc::CurvesSampleData sample = node.curves.ReadSample();
  if (sample.positions.size() > groom::kMaxGroomPoints - positions.size() / 3) {
    throw std::runtime_error("Too many groom points");
  }
  ReserveMore(positions, 3 * sample.positions.size());
  for (const Imath::V3f& stored : sample.positions) AppendTransformedPoint(stored, node.world, positions);
  geometry.counts.insert(geometry.counts.end(), sample.vertex_counts.begin(), sample.vertex_counts.end());
  return {sample.positions.size(), sample.vertex_counts.size()};
}

}  // namespace abc_import
