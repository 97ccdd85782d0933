#include "abc_reader/curves_reader.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader/typed_property_reader.h"

#include <cstring>
#include <string_view>

namespace abc {

namespace {

struct OptionalProperty {
  std::string_view name;
  PropertyShape shape;
};

// Optional array children of ".geom" that must have these types when present.
constexpr OptionalProperty kOptionalArrays[] = {
    {"w", {PropertyType::Array, Pod::Float32, 0}},           {".velocities", {PropertyType::Array, Pod::Float32, 3}},
    {".orders", {PropertyType::Array, Pod::Uint8, 0}},      {".knots", {PropertyType::Array, Pod::Float32, 0}},
};

// Optional geometry parameters of ".geom", with the shape of their values.
constexpr OptionalProperty kOptionalGeomParams[] = {
    {"uv", {PropertyType::Array, Pod::Float32, 2}},
    {"N", {PropertyType::Array, Pod::Float32, 3}},
    {kCurvesWidths, {PropertyType::Array, Pod::Float32, 0}},
};

constexpr PropertyShape kBoundsShape{PropertyType::Scalar, Pod::Float64, 6};
constexpr PropertyShape kCompoundShape{PropertyType::Compound, Pod::Uint8, 0};

// Whether `param` is present; when it is, it must be an array of its values' shape, or a
// compound holding ".vals" of that shape and uint32 ".indices".
bool CheckGeomParam(const CompoundReader& geom, const OptionalProperty& param) {
  const auto index = geom.IndexOf(param.name);
  if (!index) return false;
  const PropertyHeader& header = geom.Header(*index);
  if (header.type != PropertyType::Compound) {
    if (!Opens(header, param.shape)) ThrowPropertyTypeMismatch(param.name);
    return true;
  }
  const CompoundReader indexed = geom.Compound(*index);
  RequireTypedProperty(indexed, kIndexedValues, param.shape, param.name);
  RequireTypedProperty(indexed, kIndexedIndices, ArrayShape(kUint32Traits), param.name);
  return true;
}

// The sub-compound `name` of ".geom", invalid when absent; a property of that name that is
// not a compound fails, as the attributes it should hold would go unread.
CompoundReader OptionalCompound(const CompoundReader& geom, std::string_view name) {
  const auto index = FindTypedProperty(geom, name, kCompoundShape);
  return index ? geom.Compound(*index) : CompoundReader();
}

bool HasSamples(const CompoundReader& geom, const std::optional<std::size_t>& index) {
  return index && geom.Header(*index).num_samples > 0;
}

bool IsConstant(const CompoundReader& geom, const std::optional<std::size_t>& index) {
  return !index || geom.Header(*index).IsConstant();
}

}  // namespace

CurvesReader::CurvesReader(const ObjectReader& object) : geom_(object.Properties().Compound(kCurvesGeom)) {
  if (!geom_.Valid()) ThrowMissingProperty(kCurvesGeom);
  self_bounds_ = RequireTypedProperty(geom_, kSelfBounds, kBoundsShape);
  FindTypedProperty(geom_, ".childBnds", kBoundsShape);
  positions_ = FindTypedProperty(geom_, kCurvesPositions, {PropertyType::Array, Pod::Float32, 3});
  vertex_counts_ = FindTypedProperty(geom_, kCurvesVertexCounts, ArrayShape(kInt32Traits));
  basis_and_type_ = RequireTypedProperty(geom_, kCurvesBasisAndType, {PropertyType::Scalar, Pod::Uint8, 4});
  for (const OptionalProperty& array : kOptionalArrays) {
    const auto index = FindTypedProperty(geom_, array.name, array.shape);
    if (array.name == "w") weights_ = index;
  }
  for (const OptionalProperty& param : kOptionalGeomParams) {
    const bool present = CheckGeomParam(geom_, param);
    if (param.name == kCurvesWidths) has_widths_ = present;
  }
  arb_geom_params_ = OptionalCompound(geom_, kArbGeomParams);
  user_properties_ = OptionalCompound(geom_, kUserProperties);
}

TopologyVariance CurvesReader::Variance() const {
  const bool counts_constant = IsConstant(geom_, vertex_counts_) && IsConstant(geom_, basis_and_type_);
  if (IsConstant(geom_, positions_) && IsConstant(geom_, weights_) && counts_constant) return TopologyVariance::Constant;
  return counts_constant ? TopologyVariance::Homogeneous : TopologyVariance::Heterogeneous;
}

bool CurvesReader::HasPositionsAndCounts() const {
  return HasSamples(geom_, positions_) && HasSamples(geom_, vertex_counts_);
}

CurvesSampleData CurvesReader::ReadSample() const {
  CurvesSampleData data;
  if (HasPositionsAndCounts()) {
    // The constructor checked the type: float32 x, y, z.
    data.positions = StoredPoints(geom_.ReadArray(*positions_, 0).bytes);
    // Counts stored with a larger extent read as their first num_elements values.
    const ArraySample counts = geom_.ReadArray(*vertex_counts_, 0);
    data.vertex_counts.resize(counts.num_elements);
    if (!counts.bytes.empty()) {
      std::memcpy(data.vertex_counts.data(), counts.bytes.data(), counts.num_elements * sizeof(std::int32_t));
    }
  }
  return data;
}

CurveKind CurvesReader::ReadKind() const {
  // Sample 0 of the curves holds its bounds, which must therefore be stored.
  (void)geom_.ReadScalar(self_bounds_, 0);
  // The constructor checked the type: four bytes, type, wrap, basis, basis.
  const ScalarSample sample = geom_.ReadScalar(basis_and_type_, 0);
  return {static_cast<CurveType>(sample.bytes[0]), static_cast<CurvePeriodicity>(sample.bytes[1]),
          static_cast<BasisType>(sample.bytes[2])};
}

GeomParamSample CurvesReader::ReadWidths() const { return ReadExpandedGeomParam(geom_, kCurvesWidths, kFloat32Traits); }

CompoundReader CurvesReader::ArbGeomParams() const { return arb_geom_params_; }

CompoundReader CurvesReader::UserProperties() const { return user_properties_; }

}  // namespace abc
