#include "abc_import/curve_geometry.h"

#include "abc_import/json_growth.h"
#include "groom/vocabulary.h"

#include <Imath/ImathVec.h>

#include <stdexcept>

namespace abc_import {
namespace {

using groom::JsonValue;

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

// p × world with perspective division; Imath forms each sum left to right in double.
JsonValue TransformedPoint(const Imath::V3f& stored, const Imath::M44d& world, groom::JsonAllocator& allocator) {
  Imath::V3d point;
  world.multVecMatrix(Imath::V3d(stored), point);
  JsonValue triple(rapidjson::kArrayType);
  triple.Reserve(3, allocator);
  triple.PushBack(point.x, allocator).PushBack(point.y, allocator).PushBack(point.z, allocator);
  return triple;
}

}  // namespace

NodeCounts AppendCurveGeometry(const CurveNode& node, JsonValue& positions, JsonValue& counts,
                               groom::JsonAllocator& allocator) {
  AcceptCurves(node);
  const abc::CurvesSampleData sample = node.curves.ReadSample();
  if (sample.positions.size() > groom::kMaxGroomPoints - positions.Size()) {
    throw std::runtime_error("Too many groom points");
  }
  ReserveForAppend(positions, sample.positions.size(), allocator);
  for (const Imath::V3f& stored : sample.positions) {
    positions.PushBack(TransformedPoint(stored, node.world, allocator), allocator);
  }
  ReserveForAppend(counts, sample.vertex_counts.size(), allocator);
  for (const std::int32_t count : sample.vertex_counts) counts.PushBack(count, allocator);
  return {sample.positions.size(), sample.vertex_counts.size()};
}

}  // namespace abc_import
