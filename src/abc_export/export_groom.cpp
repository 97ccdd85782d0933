#include "abc_export/export_groom.h"

#include "abc_export/attribute_export.h"
#include "abc_export/embedded_metadata.h"
#include "abc_export/name_registry.h"
#include "abc_format/metadata.h"
#include "abc_writer/archive_writer.h"
#include "abc_writer/curves_writer.h"
#include "abc_writer/property_writers.h"
#include "fileio/staged_output.h"
#include "groom/indexed_object.h"
#include "groom/set_member.h"
#include "groom/validation.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <array>

namespace abc_export {
namespace {

using groom::AttributeDomain;
using groom::JsonAllocator;
using groom::JsonDocument;
using groom::JsonValue;
using groom_archive::kCurvesObjectName;
using groom_archive::kGeneratedGroomAttributesMember;
using groom_archive::kGeneratedVersionMajor;
using groom_archive::kGeneratedVersionMinor;
using groom_archive::kGroomToolName;
using groom_archive::kMiravelMetadataProperty;
using groom_archive::kMiravelToolProperty;
using groom_archive::kShadowedAttributesMember;
using groom_archive::ScopeOfDomain;

struct CurveCollection {
  std::string_view name;
  abc::GeometryScope scope;
};

// The collections written into ".arbGeomParams", in the order that decides which of two
// attributes of one name is shadowed.
constexpr std::array<CurveCollection, 2> kCurveCollections = {{
    {groom::kPointAttributes, ScopeOfDomain(AttributeDomain::Point)},
    {groom::kStrandAttributes, ScopeOfDomain(AttributeDomain::Strand)},
}};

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

// Point then strand attributes into ".arbGeomParams"; the shadowed ones are recorded in
// the metadata by collection name.
void WriteCurveAttributes(const JsonValue& root, const groom::NumberBlocks& blocks, abc::CompoundWriter arb_geom_params,
                          JsonDocument& metadata) {
  JsonAllocator& allocator = metadata.GetAllocator();
  NameRegistry registry;
  JsonValue shadow_record(rapidjson::kObjectType);
  for (const CurveCollection& collection : kCurveCollections) {
    const JsonValue* attributes = groom::FindMember(root, collection.name);
    if (attributes == nullptr) continue;
    groom::IndexedObject shadows;
    WriteAttributeCollection(arb_geom_params, *attributes, blocks, collection.scope, registry, shadows, allocator);
    if (shadows.MemberCount() > 0) groom::SetMember(shadow_record, collection.name, shadows.Take(), allocator);
  }
  if (shadow_record.MemberCount() > 0) {
    groom::SetMember(metadata, kShadowedAttributesMember, std::move(shadow_record), allocator);
  }
}

// Writes each groom identification property that no groom attribute supplied; returns
// the names of those generated, in writing order.
JsonValue WriteGeneratedProperties(abc::CompoundWriter user_properties, const NameRegistry& registry,
                                   JsonAllocator& allocator) {
  JsonValue generated(rapidjson::kArrayType);
  const auto generate = [&](std::string_view name, auto value) {
    if (Contains(registry, name)) return;
    abc::WriteScalarProperty(user_properties, name, value);
    generated.PushBack(JsonValue(groom::JsonName(name)), allocator);
  };
  generate(groom::kVersionMajorName, kGeneratedVersionMajor);
  generate(groom::kVersionMinorName, kGeneratedVersionMinor);
  generate(groom::kToolName, kGroomToolName);
  return generated;
}

// Groom attributes, generated properties, tool identification and embedded metadata
// into ".userProperties".
void WriteUserProperties(const JsonValue& root, const groom::NumberBlocks& blocks, abc::CompoundWriter user_properties,
                         JsonDocument& metadata) {
  JsonAllocator& allocator = metadata.GetAllocator();
  NameRegistry registry;
  if (const JsonValue* attributes = groom::FindMember(root, groom::kGroomAttributes)) {
    groom::IndexedObject repeats;  // dropped: a repeat within the groom collection leaves no trace
    WriteAttributeCollection(user_properties, *attributes, blocks, ScopeOfDomain(AttributeDomain::Groom), registry,
                             repeats, allocator);
  }
  JsonValue generated = WriteGeneratedProperties(user_properties, registry, allocator);
  if (!generated.Empty()) {
    groom::SetMember(metadata, kGeneratedGroomAttributesMember, std::move(generated), allocator);
  }
  abc::WriteScalarProperty(user_properties, kMiravelToolProperty, kGroomToolName);
  abc::WriteScalarProperty(user_properties, kMiravelMetadataProperty, SerializeEmbeddedMetadata(metadata));
}

}  // namespace

void ExportGroom(const JsonValue& root, const std::filesystem::path& destination, const groom::NumberBlocks& blocks) {
  const groom::StrandGeometry strands = groom::ValidateGroomDocument(root, blocks);
  const fileio::OutputMessages messages{"Cannot create Alembic output", "Failed writing Alembic output"};
  fileio::WriteStagedFile(destination, messages,
                          [&](std::ostream& out) { WriteGroomArchive(root, strands, out, blocks); });
}

void WriteGroomArchive(const JsonValue& root, const groom::StrandGeometry& strands, std::ostream& out,
                       const groom::NumberBlocks& blocks) {
  abc::ArchiveWriter archive(out, abc::MetaData{});
  abc::CurvesWriter curves(archive.Top(), kCurvesObjectName);
  WriteCurvesSample(strands, curves);

  JsonDocument metadata;
  CopyCarriedMembers(root, metadata);
  WriteCurveAttributes(root, blocks, curves.ArbGeomParams(), metadata);
  WriteUserProperties(root, blocks, curves.UserProperties(), metadata);

  // The schema finishes ".userProperties" before ".arbGeomParams", then the object; the
  // archive writes what remains and freezes the file before the stream is closed.
  curves.Close();
  archive.Close();
}

}  // namespace abc_export
