#include "abc_export/export_groom.h"

#include "abc_export/attribute_export.h"
#include "abc_export/embedded_metadata.h"
#include "abc_export/name_registry.h"
#include "abc_format/metadata.h"
#include "abc_writer/archive_writer.h"
#include "abc_writer/curves_writer.h"
#include "abc_writer/property_writers.h"
#include "groom/indexed_object.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <array>

namespace abc_export {
namespace {

using groom::AttributeDomain;
using groom::Object;
using groom::Value;
using groom_archive::kCurvesObjectName;
using groom_archive::kGeneratedGroomAttributesMember;
using groom_archive::kGeneratedVersionMajor;
using groom_archive::kGeneratedVersionMinor;
using groom_archive::kGroomToolName;
using groom_archive::kMiravelMetadataProperty;
using groom_archive::kMiravelToolProperty;
using groom_archive::kShadowedAttributesMember;
using groom_archive::ScopeOfDomain;

// The collections written into ".arbGeomParams", in the order that decides which of two
// attributes of one name is shadowed; their index in CheckedGroom::collections.
struct CurveCollection {
  std::string_view name;
  std::size_t index;
  abc::GeometryScope scope;
};
constexpr std::array<CurveCollection, 2> kCurveCollections = {{
    {groom::kPointAttributes, 0, ScopeOfDomain(AttributeDomain::Point)},
    {groom::kStrandAttributes, 1, ScopeOfDomain(AttributeDomain::Strand)},
}};
constexpr std::size_t kGroomCollectionIndex = 2;

// "P", "nVertices", "curveBasisAndType" and the self bounds: one linear, non-periodic sample.
void WriteCurvesSample(const groom::StrandGeometry& strands, abc::CurvesWriter& curves) {
  abc::CurvesSample sample;
  sample.positions = strands.positions;
  sample.vertex_counts = strands.counts;
  sample.type = abc::CurveType::Linear;
  sample.wrap = abc::CurvePeriodicity::NonPeriodic;
  sample.basis = abc::BasisType::NoBasis;
  curves.Set(sample);
}

// Point then strand attributes into ".arbGeomParams"; the shadowed ones are recorded in the
// metadata by collection name.
void WriteCurveAttributes(const groom::CheckedGroom& checked, abc::CompoundWriter arb_geom_params, Object& metadata) {
  NameRegistry registry;
  Object shadow_record;
  for (const CurveCollection& collection : kCurveCollections) {
    groom::IndexedObject shadows;
    WriteAttributeCollection(arb_geom_params, checked.collections[collection.index], collection.scope, registry,
                             &shadows);
    if (shadows.MemberCount() > 0) groom::SetMember(shadow_record, collection.name, Value{shadows.Take()});
  }
  if (!shadow_record.empty()) groom::SetMember(metadata, kShadowedAttributesMember, Value{std::move(shadow_record)});
}

// Writes each groom identification property that no groom attribute supplied; returns the
// names of those generated, in writing order.
groom::Array WriteGeneratedProperties(abc::CompoundWriter user_properties, const NameRegistry& registry) {
  groom::Array generated;
  const auto generate = [&](std::string_view name, auto value) {
    if (Contains(registry, name)) return;
    abc::WriteScalarProperty(user_properties, name, value);
    generated.push_back(groom::StringValue(name));
  };
  generate(groom::kVersionMajorName, kGeneratedVersionMajor);
  generate(groom::kVersionMinorName, kGeneratedVersionMinor);
  generate(groom::kToolName, kGroomToolName);
  return generated;
}

// Groom attributes, generated properties, tool identification and embedded metadata into
// ".userProperties". A repeated name within the groom collection is written once and leaves
// no trace.
void WriteUserProperties(const groom::CheckedGroom& checked, abc::CompoundWriter user_properties, Object& metadata) {
  NameRegistry registry;
  WriteAttributeCollection(user_properties, checked.collections[kGroomCollectionIndex],
                           ScopeOfDomain(AttributeDomain::Groom), registry, nullptr);
  groom::Array generated = WriteGeneratedProperties(user_properties, registry);
  if (!generated.empty()) groom::SetMember(metadata, kGeneratedGroomAttributesMember, Value{std::move(generated)});
  abc::WriteScalarProperty(user_properties, kMiravelToolProperty, kGroomToolName);
  abc::WriteScalarProperty(user_properties, kMiravelMetadataProperty, SerializeEmbeddedMetadata(metadata));
}

}  // namespace

void WriteGroomArchive(const groom::Groom& groom, const groom::CheckedGroom& checked, std::ostream& out) {
  abc::ArchiveWriter archive(out, abc::MetaData{});
  abc::CurvesWriter curves(archive.Top(), kCurvesObjectName);
  WriteCurvesSample(checked.strands, curves);

  Object metadata = CopyCarriedMembers(groom);
  WriteCurveAttributes(checked, curves.ArbGeomParams(), metadata);
  WriteUserProperties(checked, curves.UserProperties(), metadata);

  // The schema finishes ".userProperties" before ".arbGeomParams", then the object; the
  // archive writes what remains and freezes the file before the stream is closed.
  curves.Close();
  archive.Close();
}

}  // namespace abc_export
