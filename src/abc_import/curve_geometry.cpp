/*
 * Accepts one curves node only when it is static, linear and non-periodic and has positions and
 * counts. It then records where the node's sample-0 points lie and appends its vertex counts to
 * the import's totals.
 */
#include "abc_import/curve_geometry.h"

#include "groom/vocabulary.h"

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

}  // namespace

NodeCounts AppendCurveGeometry(const CurveNode& node, CurveGeometry& geometry) {
  AcceptCurves(node);
  const abc::CurvesSampleData sample = node.curves.ReadSample();
  // The limit is checked by subtraction so the check cannot overflow. This holds as long as
  // point_count never exceeds kMaxGroomPoints, which this same check keeps for every append made
  // here.
  if (sample.positions.size() > groom::kMaxGroomPoints - geometry.point_count) {
    throw std::runtime_error("Too many groom points");
  }
  // Only the stored bytes and the world matrix are kept; the points are transformed later, as they
  // are used.
  geometry.point_runs.push_back({sample.positions.Bytes(), abc::Pod::Float32, node.world});
  geometry.point_count += sample.positions.size();
  geometry.counts.insert(geometry.counts.end(), sample.vertex_counts.begin(), sample.vertex_counts.end());
  return {sample.positions.size(), sample.vertex_counts.size()};
}

}  // namespace abc_import
