/*
 * Checks the curves schema of one object and reads its first sample. The constructor finds the
 * object's geometry compound and requires the self bounds and basis-and-type scalars. It
 * type-checks every optional array, and the widths when present, and keeps the indices the later
 * calls use. Variance, HasPositionsAndCounts and NumPositions look only at headers; ReadSample,
 * ReadKind and ReadWidths read sample 0 through the same compound.
 */
#include "abc/curves_reader.h"

#include "abc/archive_reader_state.h"
#include "abc/reader_errors.h"

#include <cstring>
#include <string_view>

namespace abc {

namespace {

struct ArrayRule {
  std::string_view name;
  Pod pod;
  std::uint8_t extent;  // 0: any
};

// Optional array children of ".geom" that must have these types when present.
constexpr ArrayRule kOptionalArrays[] = {
    {"w", Pod::Float32, 0},       {"uv", Pod::Float32, 2},       {"N", Pod::Float32, 3},
    {".velocities", Pod::Float32, 3}, {".orders", Pod::Uint8, 0}, {".knots", Pod::Float32, 0},
};

// The property type and POD must match exactly, and the extent only when the rule names one.
// ".orders" stored as uint8 with extent 3 passes; "uv" stored as float32 with extent 3 fails.
bool Fits(const PropertyHeader& header, PropertyType type, Pod pod, std::uint8_t extent) {
  return header.type == type && header.data_type.pod == pod && (extent == 0 || header.data_type.extent == extent);
}

// Index of `name` when present; throws when present with another type.
std::optional<std::size_t> FindTyped(const CompoundReader& geom, std::string_view name, PropertyType type, Pod pod,
                                     std::uint8_t extent) {
  const auto index = geom.IndexOf(name);
  if (index && !Fits(geom.Header(*index), type, pod, extent)) ThrowNamed(kPropertyTypeMismatch, name);
  return index;
}

std::size_t RequireTyped(const CompoundReader& geom, std::string_view name, PropertyType type, Pod pod,
                         std::uint8_t extent) {
  // Unlike FindTyped, an absent property throws kMissingProperty; a present one of the wrong type
  // throws kPropertyTypeMismatch first.
  const auto index = FindTyped(geom, name, type, pod, extent);
  if (!index) ThrowNamed(kMissingProperty, name);
  return *index;
}

// A Float32 geometry parameter: a float32 array, or a compound with float32 ".vals" and
// uint32 ".indices".
void CheckCurvesWidths(const CompoundReader& geom, std::size_t index) {
  const PropertyHeader& header = geom.Header(index);
  if (header.type == PropertyType::Array) {
    if (header.data_type.pod != Pod::Float32) ThrowNamed(kPropertyTypeMismatch, kCurvesWidths);
    return;
  }
  if (header.type != PropertyType::Compound) ThrowNamed(kPropertyTypeMismatch, kCurvesWidths);
  const CompoundReader indexed = geom.Compound(index);
  const auto values = indexed.IndexOf(kIndexedValues);
  const auto indices = indexed.IndexOf(kIndexedIndices);
  // A missing child is reported under the widths name, not under the child's.
  if (!values || !indices) ThrowNamed(kMissingProperty, kCurvesWidths);
  if (!Fits(indexed.Header(*values), PropertyType::Array, Pod::Float32, 0) ||
      !Fits(indexed.Header(*indices), PropertyType::Array, Pod::Uint32, 1)) {
    ThrowNamed(kPropertyTypeMismatch, kCurvesWidths);
  }
}

bool HasSamples(const CompoundReader& geom, const std::optional<std::size_t>& index) {
  return index && geom.Header(*index).num_samples > 0;
}

// An absent property counts as constant, so the optional ones never make the topology vary.
bool IsConstant(const CompoundReader& geom, const std::optional<std::size_t>& index) {
  return !index || geom.Header(*index).IsConstant();
}

}  // namespace

CurvesReader::CurvesReader(const ObjectReader& object) : geom_(object.Properties().Compound(kCurvesGeom)) {
  if (!geom_.Valid()) ThrowNamed(kMissingProperty, kCurvesGeom);
  // The results of this call and the next are discarded: both bounds properties are only
  // type-checked, and only the self bounds must exist.
  RequireTyped(geom_, kSelfBounds, PropertyType::Scalar, Pod::Float64, 6);
  FindTyped(geom_, ".childBnds", PropertyType::Scalar, Pod::Float64, 6);
  positions_ = FindTyped(geom_, kCurvesPositions, PropertyType::Array, Pod::Float32, 3);
  vertex_counts_ = FindTyped(geom_, kCurvesVertexCounts, PropertyType::Array, Pod::Int32, 0);
  basis_and_type_ = RequireTyped(geom_, kCurvesBasisAndType, PropertyType::Scalar, Pod::Uint8, 4);
  // Every optional array is type-checked, but only the index of "w" is kept, for Variance.
  for (const ArrayRule& rule : kOptionalArrays) {
    const auto index = FindTyped(geom_, rule.name, PropertyType::Array, rule.pod, rule.extent);
    if (rule.name == "w") weights_ = index;
  }
  if (const auto widths = geom_.IndexOf(kCurvesWidths)) {
    CheckCurvesWidths(geom_, *widths);
    has_widths_ = true;
  }
}

// Varying counts or basis make the topology Heterogeneous. With both constant, varying positions
// or weights make it Homogeneous; otherwise it is Constant.
TopologyVariance CurvesReader::Variance() const {
  const bool counts_constant = IsConstant(geom_, vertex_counts_) && IsConstant(geom_, basis_and_type_);
  if (IsConstant(geom_, positions_) && IsConstant(geom_, weights_) && counts_constant) return TopologyVariance::Constant;
  return counts_constant ? TopologyVariance::Homogeneous : TopologyVariance::Heterogeneous;
}

bool CurvesReader::HasPositionsAndCounts() const {
  return HasSamples(geom_, positions_) && HasSamples(geom_, vertex_counts_);
}

std::size_t CurvesReader::NumPositions() const {
  if (!HasSamples(geom_, positions_)) return 0;
  return geom_.ReadArrayElementCount(*positions_, 0);
}

CurvesSampleData CurvesReader::ReadSample() const {
  CurvesSampleData data;
  // When either positions or counts is absent or unsampled, both vectors stay empty, while the
  // kind is still read.
  if (HasPositionsAndCounts()) {
    const ArraySample points = geom_.ReadArray(*positions_, 0);
    data.positions.resize(points.num_elements);
    // The constructor fixed the stored type to float32 with extent 3, and the bytes are copied as
    // they are.
    if (!points.bytes.empty()) std::memcpy(data.positions.data(), points.bytes.data(), points.bytes.size());
    // Counts stored with a larger extent read as their first num_elements values.
    const ArraySample counts = geom_.ReadArray(*vertex_counts_, 0);
    data.vertex_counts.resize(counts.num_elements);
    if (!counts.bytes.empty()) {
      std::memcpy(data.vertex_counts.data(), counts.bytes.data(), counts.num_elements * sizeof(std::int32_t));
    }
  }
  data.kind = ReadKind();
  return data;
}

CurveKind CurvesReader::ReadKind() const {
  // The constructor checked the type: four bytes, type, wrap, basis, basis.
  const ScalarSample sample = geom_.ReadScalar(basis_and_type_, 0);
  // The fourth byte, the second basis, is not read.
  return {static_cast<CurveType>(sample.bytes[0]), static_cast<CurvePeriodicity>(sample.bytes[1]),
          static_cast<BasisType>(sample.bytes[2])};
}

// An indexed widths compound comes back expanded through its indices; absent widths throw
// kMissingProperty.
GeomParamSample CurvesReader::ReadWidths() const { return ReadExpandedGeomParam(geom_, kCurvesWidths, kFloat32Traits); }

CompoundReader CurvesReader::ArbGeomParams() const { return geom_.Compound(kArbGeomParams); }

CompoundReader CurvesReader::UserProperties() const { return geom_.Compound(kUserProperties); }

}  // namespace abc
