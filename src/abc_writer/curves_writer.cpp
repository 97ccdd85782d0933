#include "abc_writer/curves_writer.h"

#include "abc_format/typed_traits.h"
#include "abc_writer/node_closing.h"
#include "abc_writer/node_creation.h"
#include "abc_writer/sample_setting.h"

#include <array>
#include <bit>
#include <cfloat>
#include <limits>

namespace abc {
namespace {

static_assert(std::endian::native == std::endian::little, "samples are handed over in host byte order");
static_assert(sizeof(Imath::V3f) == 3 * sizeof(float));

constexpr std::string_view kSchemaBaseType = "AbcGeom_GeomBase_v1";

MetaData SchemaMetaData(bool with_title) {
  MetaData metadata;
  metadata.Set("schema", std::string(kCurvesSchema));
  metadata.Set("schemaBaseType", std::string(kSchemaBaseType));
  if (with_title) metadata.Set("schemaObjTitle", std::string(kCurvesObjectTitle));
  return metadata;
}

MetaData InterpretationMetaData(std::string_view interpretation, std::string_view scope_tag = {}) {
  MetaData metadata;
  metadata.Set("interpretation", std::string(interpretation));
  metadata.Set("geoScope", std::string(scope_tag));
  return metadata;
}

ObjectWriter CreateCurvesObject(ObjectWriter parent, std::string_view name) {
  return CreateObject(parent, name, SchemaMetaData(true));
}

// (min x, y, z, max x, y, z) of the positions widened to double. Strict comparisons: NaN
// coordinates are skipped and the first of two equal values (such as -0 and 0) is kept;
// no positions leave the box inverted at +-DBL_MAX. Compared as floats, which widening keeps
// in order, in the form that compiles to min and max instructions; the starting infinities,
// which no coordinate passes, stand for +-DBL_MAX.
std::array<double, 6> SelfBounds(std::span<const Imath::V3f> positions) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  std::array<float, 3> low = {kInfinity, kInfinity, kInfinity};
  std::array<float, 3> high = {-kInfinity, -kInfinity, -kInfinity};
  for (const Imath::V3f& point : positions) {
    for (int axis = 0; axis < 3; ++axis) {
      const float value = point[axis];
      low[axis] = value < low[axis] ? value : low[axis];
      high[axis] = value > high[axis] ? value : high[axis];
    }
  }
  std::array<double, 6> box;
  for (int axis = 0; axis < 3; ++axis) {
    box[axis] = low[axis] == kInfinity ? DBL_MAX : low[axis];
    box[3 + axis] = high[axis] == -kInfinity ? -DBL_MAX : high[axis];
  }
  return box;
}

}  // namespace

CurvesWriter::CurvesWriter(ObjectWriter parent, std::string_view name)
    : object_(CreateCurvesObject(parent, name)),
      geom_(CreateCompound(Properties(object_), kCurvesGeom, SchemaMetaData(false))),
      self_bounds_(CreateScalarProperty(geom_, kSelfBounds, kBox3dTraits.data_type, InterpretationMetaData("box"))),
      positions_(CreateArrayProperty(geom_, kCurvesPositions, kP3fTraits.data_type, InterpretationMetaData("point", "vtx"))),
      vertex_counts_(CreateArrayProperty(geom_, kCurvesVertexCounts, kInt32Traits.data_type)),
      basis_and_type_(CreateScalarProperty(geom_, kCurvesBasisAndType, {Pod::Uint8, 4})) {}

void CurvesWriter::Set(const CurvesSample& sample) {
  SetSample(positions_, std::as_bytes(sample.positions), sample.positions.size());
  SetSample(vertex_counts_, std::as_bytes(sample.vertex_counts), sample.vertex_counts.size());
  // The basis goes in twice, as the reference layout stores it: the fourth byte repeats it.
  const std::array<std::uint8_t, 4> basis_and_type = {static_cast<std::uint8_t>(sample.type),
                                                      static_cast<std::uint8_t>(sample.wrap),
                                                      static_cast<std::uint8_t>(sample.basis),
                                                      static_cast<std::uint8_t>(sample.basis)};
  SetSample(basis_and_type_, std::as_bytes(std::span(basis_and_type)), 1);
  const std::array<double, 6> bounds = SelfBounds(sample.positions);
  SetSample(self_bounds_, std::as_bytes(std::span(bounds)), 1);
}

CompoundWriter CurvesWriter::ArbGeomParams() {
  if (!arb_geom_params_) arb_geom_params_ = CreateCompound(geom_, kArbGeomParams);
  return *arb_geom_params_;
}

CompoundWriter CurvesWriter::UserProperties() {
  if (!user_properties_) user_properties_ = CreateCompound(geom_, kUserProperties);
  return *user_properties_;
}

void CurvesWriter::Close() {
  abc::Close(basis_and_type_);
  abc::Close(vertex_counts_);
  abc::Close(positions_);
  if (user_properties_) abc::Close(*user_properties_);
  if (arb_geom_params_) abc::Close(*arb_geom_params_);
  abc::Close(self_bounds_);
  abc::Close(geom_);
  abc::Close(object_);
}

}  // namespace abc
