#include "abc_import/curve_geometry.h"

#include "abc/curves_schema.h"
#include "abc/reader_errors.h"
#include "abc_import/json_growth.h"
#include "groom/vocabulary.h"

#include <Imath/ImathVec.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

using groom::JsonValue;

struct CurveKind {
  abc::CurveType type;
  abc::CurvePeriodicity wrap;
};

// Sample 0 of "curveBasisAndType" (type, wrap, basis, unused), which the curves reader has
// already checked to be a uint8×4 scalar. Read alone, so that the kind is tested before the
// points are.
CurveKind ReadCurveKind(const CurveNode& node) {
  const abc::CompoundReader geom = node.object.Properties().Compound(".geom");
  const std::optional<std::size_t> index = geom.IndexOf("curveBasisAndType");
  if (!index) abc::ThrowNamed(abc::kMissingProperty, "curveBasisAndType");
  const abc::ScalarSample sample = geom.ReadScalar(*index, 0);
  if (sample.bytes.size() < 2) throw std::runtime_error(std::string(abc::kDamagedArchive));
  return {static_cast<abc::CurveType>(sample.bytes[0]), static_cast<abc::CurvePeriodicity>(sample.bytes[1])};
}

void AcceptCurves(const CurveNode& node, std::size_t points_so_far) {
  if (node.curves.Variance() != abc::TopologyVariance::Constant) {
    throw std::runtime_error("Animated groom caches are outside this static interchange");
  }
  const CurveKind kind = ReadCurveKind(node);
  if (kind.type != abc::CurveType::Linear || kind.wrap != abc::CurvePeriodicity::NonPeriodic) {
    throw std::runtime_error("Only nonperiodic linear strand curves are supported");
  }
  if (!node.curves.HasPositionsAndCounts()) throw std::runtime_error("Missing Alembic positions/counts");
  if (node.curves.NumPositions() > groom::kMaxGroomPoints - points_so_far) {
    throw std::runtime_error("Too many groom points");
  }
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
  AcceptCurves(node, positions.Size());
  const abc::CurvesSampleData sample = node.curves.ReadSample();
  ReserveForAppend(positions, sample.positions.size(), allocator);
  for (const Imath::V3f& stored : sample.positions) {
    positions.PushBack(TransformedPoint(stored, node.world, allocator), allocator);
  }
  ReserveForAppend(counts, sample.vertex_counts.size(), allocator);
  for (const std::int32_t count : sample.vertex_counts) counts.PushBack(count, allocator);
  return {sample.positions.size(), sample.vertex_counts.size()};
}

}  // namespace abc_import
