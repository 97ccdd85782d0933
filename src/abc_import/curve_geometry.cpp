#include "abc_import/curve_geometry.h"

#include "groom/vocabulary.h"

#include <Imath/ImathVec.h>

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

// p × world with perspective division, written to out[0..2]; Imath forms each sum left to
// right in double.
void TransformPoint(const Imath::V3f& stored, const Imath::M44d& world, double* out) {
  Imath::V3d point;
  world.multVecMatrix(Imath::V3d(stored), point);
  out[0] = point.x;
  out[1] = point.y;
  out[2] = point.z;
}

}  // namespace

NodeCounts AppendCurveGeometry(const CurveNode& node, CurveGeometry& geometry) {
  std::vector<double>& positions = geometry.positions;
  AcceptCurves(node);
  const abc::CurvesSampleData sample = node.curves.ReadSample();
  if (sample.positions.size() > groom::kMaxGroomPoints - positions.size() / 3) {
    throw std::runtime_error("Too many groom points");
  }
  const std::size_t start = positions.size();
  positions.resize(start + 3 * sample.positions.size());
  double* out = positions.data() + start;
  for (const Imath::V3f& stored : sample.positions) {
    TransformPoint(stored, node.world, out);
    out += 3;
  }
  geometry.counts.insert(geometry.counts.end(), sample.vertex_counts.begin(), sample.vertex_counts.end());
  return {sample.positions.size(), sample.vertex_counts.size()};
}

}  // namespace abc_import
