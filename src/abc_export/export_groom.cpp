#include "abc_export/export_groom.h"

#include "abc/archive_writer.h"
#include "abc/curves_writer.h"
#include "abc/metadata.h"
#include "abc/property_writers.h"
#include "abc_export/attribute_export.h"
#include "abc_export/embedded_metadata.h"
#include "abc_export/name_registry.h"
#include "abc_export/shadow_list.h"
#include "fileio/staged_output.h"
#include "groom/numeric_rules.h"
#include "groom/set_member.h"
#include "groom/validation.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <Imath/ImathVec.h>

#include <array>
#include <cstdint>
#include <vector>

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

// Precondition: every element is a triple that passed validation.
std::vector<Imath::V3f> ConvertPositions(const JsonValue& positions) {
  std::vector<Imath::V3f> points;
  points.reserve(positions.Size());
  for (const JsonValue& triple : positions.GetArray()) {
    points.push_back(Imath::V3f{groom::ReadPlausibleFloat(triple[0]), groom::ReadPlausibleFloat(triple[1]),
                                groom::ReadPlausibleFloat(triple[2])});
  }
  return points;
}

std::vector<std::int32_t> ConvertCounts(const JsonValue& counts) {
  std::vector<std::int32_t> vertex_counts;
  vertex_counts.reserve(counts.Size());
  for (const JsonValue& count : counts.GetArray()) vertex_counts.push_back(groom::ReadStrictInt32(count));
  return vertex_counts;
}

// "P", "nVertices", "curveBasisAndType" and the self bounds: one linear, non-periodic sample.
void WriteCurvesSample(const JsonValue& root, abc::CurvesWriter& curves) {
  const std::vector<Imath::V3f> points = ConvertPositions(*groom::FindMember(root, groom::kPositions));
  const std::vector<std::int32_t> vertex_counts = ConvertCounts(*groom::FindMember(root, groom::kCounts));
  abc::CurvesSample sample;
  sample.positions = points;
  sample.vertex_counts = vertex_counts;
  sample.type = abc::CurveType::Linear;
  sample.wrap = abc::CurvePeriodicity::NonPeriodic;
  sample.basis = abc::BasisType::NoBasis;
  curves.Set(sample);
}

// Point then strand attributes into ".arbGeomParams"; the shadowed ones are recorded in
// the metadata by collection name.
void WriteCurveAttributes(const JsonValue& root, abc::CompoundWriter arb_geom_params, JsonDocument& metadata) {
  JsonAllocator& allocator = metadata.GetAllocator();
  NameRegistry registry;
  JsonValue shadow_record(rapidjson::kObjectType);
  for (const CurveCollection& collection : kCurveCollections) {
    const JsonValue* attributes = groom::FindMember(root, collection.name);
    if (attributes == nullptr) continue;
    ShadowList shadows(allocator);
    WriteAttributeCollection(arb_geom_params, *attributes, collection.scope, registry, shadows);
    if (!shadows.Empty()) groom::SetMember(shadow_record, collection.name, shadows.Release(), allocator);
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
void WriteUserProperties(const JsonValue& root, abc::CompoundWriter user_properties, JsonDocument& metadata) {
  JsonAllocator& allocator = metadata.GetAllocator();
  NameRegistry registry;
  if (const JsonValue* attributes = groom::FindMember(root, groom::kGroomAttributes)) {
    ShadowList repeats(allocator);  // dropped: a repeat within the groom collection leaves no trace
    WriteAttributeCollection(user_properties, *attributes, ScopeOfDomain(AttributeDomain::Groom), registry, repeats);
  }
  JsonValue generated = WriteGeneratedProperties(user_properties, registry, allocator);
  if (!generated.Empty()) {
    groom::SetMember(metadata, kGeneratedGroomAttributesMember, std::move(generated), allocator);
  }
  abc::WriteScalarProperty(user_properties, kMiravelToolProperty, kGroomToolName);
  abc::WriteScalarProperty(user_properties, kMiravelMetadataProperty, SerializeEmbeddedMetadata(metadata));
}

}  // namespace

void ExportGroom(const groom::JsonValue& root, const std::filesystem::path& destination) {
  groom::ValidateGroomDocument(root);
  const fileio::OutputMessages messages{"Cannot create Alembic output", "Failed writing Alembic output"};
  fileio::WriteStagedFile(destination, messages, [&root](std::ostream& out) { WriteGroomArchive(root, out); });
}

void WriteGroomArchive(const groom::JsonValue& root, std::ostream& out) {
  abc::ArchiveWriter archive(out, abc::MetaData{});
  abc::CurvesWriter curves(archive.Top(), kCurvesObjectName);
  WriteCurvesSample(root, curves);

  JsonDocument metadata;
  CopyCarriedMembers(root, metadata);
  WriteCurveAttributes(root, curves.ArbGeomParams(), metadata);
  WriteUserProperties(root, curves.UserProperties(), metadata);

  // The schema finishes ".userProperties" before ".arbGeomParams", then the object; the
  // archive writes what remains and freezes the file before the stream is closed.
  curves.Close();
  archive.Close();
}

}  // namespace abc_export
