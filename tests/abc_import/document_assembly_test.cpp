// The end of an import: embedded metadata as the root, the root members set in order,
// generated attributes removed and shadowed attributes restored.

#include "abc_import/document_assembly.h"
#include "abc_import/embedded_metadata.h"

#include "json_test_util.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::CompactText;
using import_test::ParseObject;

// One assembly run. point, strand and groom are JSON object texts for the merged attribute
// collections. curve_nodes is passed straight to AssembleGroomDocument, and only the
// shadowed-attribute checks here make it matter.
struct TailCase {
  const char* label;
  const char* metadata;  // nullptr: the archive has none
  const char* point;
  const char* strand;
  const char* groom;
  std::size_t curve_nodes;
  const char* expected;  // output text, or the error message
};

// Two points, one strand, like a minimal archive.
std::string RunTail(const TailCase& tail) {
  // The three collections are parsed and wrapped as IndexedObject before they are merged and moved
  // into assembly.
  NodeAttributeSet merged;
  merged.point = IndexedObject(ParseObject(tail.point));
  merged.strand = IndexedObject(ParseObject(tail.strand));
  merged.groom = IndexedObject(ParseObject(tail.groom));
  // Two points, (0,0,0) and (1,0,0), as six floats. Static storage keeps the bytes alive for as
  // long as the geometry's span refers to them.
  static constexpr float kPoints[] = {0, 0, 0, 1, 0, 0};
  // Holds one point run (the bytes, Float32, and an identity matrix), point_count 2 and counts
  // {2}; this is what produces the GEOMETRY text.
  CurveGeometry geometry{{{std::as_bytes(std::span(kPoints)), abc::Pod::Float32, Imath::M44d()}}, 2, {2}};
  groom::Groom groom;
  // When metadata is given, its parsed object becomes the root members that assembly edits in
  // place, which is why carried members keep or lose their slots in the expected texts.
  if (tail.metadata != nullptr) groom.members = ParseEmbeddedMetadata(tail.metadata);
  AssembleGroomDocument(groom, std::move(geometry), std::move(merged), tail.curve_nodes);
  return CompactText(groom);
}

// The expected field holds either the output or the error message: a thrown runtime_error's what()
// is compared with the same string.
void Check(const std::vector<TailCase>& cases) {
  for (const TailCase& tail : cases) {
    SCOPED_TRACE(tail.label);
    try {
      EXPECT_EQ(RunTail(tail), tail.expected);
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), tail.expected);
    }
  }
}

// The positions and counts text that the two fixed points of RunTail produce.
#define GEOMETRY R"("positions":[[0.0,0.0,0.0],[1.0,0.0,0.0]],"counts":[2])"
// The list of generated names that the metadata cases embed.
#define GENERATED_THREE R"(["groom_version_major","groom_version_minor","groom_tool"])"
// Groom attributes under exactly the three generated names, so removing the list empties
// groom_attributes.
#define GROOM_IDS R"({"groom_version_major":[1],"groom_version_minor":[5],"groom_tool":["Orbeck Miravel Groom IO 0.2"]})"

// Setting an absent member appends it; removing one moves the last member into the freed slot.
// Take strand_count 99 with name x: coordinates is appended (strand_count, name, coordinates),
// then strand_count is removed and coordinates fills slot 0, leaving coordinates, name before
// format is appended. Likewise groom_attributes is set last and then takes the removed generated
// list's slot.
TEST(DocumentAssembly, MemberOrderFollowsTheSlotRule) {
  Check({
      {"no metadata", nullptr, "{}", "{}", "{}", 1,
       R"({"format":"MiravelGroom","version":2,"coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED",)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{},"groom_attributes":{}})"},
      {"generated list removed: groom_attributes takes its slot",
       R"({"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","miravel_generated_groom_attributes":)" GENERATED_THREE "}",
       "{}", "{}", GROOM_IDS, 1,
       R"({"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","groom_attributes":{},"format":"MiravelGroom","version":2,)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY R"(,"point_attributes":{},"strand_attributes":{}})"},
      {"format and version replaced and moved",
       R"({"version":1,"format":"OtherTool","coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})", "{}", "{}", "{}", 1,
       R"({"format":"MiravelGroom","coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","version":2,)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{},"groom_attributes":{}})"},
      {"coordinates appended just before takes the old strand_count slot", R"({"strand_count":99,"name":"x"})",
       "{}", "{}", "{}", 1,
       R"({"coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","name":"x","format":"MiravelGroom","version":2,)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{},"groom_attributes":{}})"},
      {"carried coordinates of any type stay", R"({"coordinates":7})", "{}", "{}", "{}", 1,
       R"({"coordinates":7,"format":"MiravelGroom","version":2,"strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{},"groom_attributes":{}})"},
      {"carried bulk members are replaced, not merged",
       R"({"point_attributes":{"groom_old":[1]},"positions":[],"extra":true})", R"({"groom_w":[1.0,2.0]})", "{}",
       "{}", 1,
       R"({"counts":[2],"point_count":2,"extra":true,"format":"MiravelGroom","version":2,)"
       R"("coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","strand_count":1,"positions":[[0.0,0.0,0.0],[1.0,0.0,0.0]],)"
       R"("point_attributes":{"groom_w":[1.0,2.0]},"strand_attributes":{},"groom_attributes":{}})"},
      {"the converter's own layout with a shadowed strand width",
       R"({"format":"MiravelGroom","version":2,"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","strand_count":1,)"
       R"("point_count":2,"miravel_shadowed_attributes":{"strand_attributes":{"groom_width":[0.1]}},)"
       R"("miravel_generated_groom_attributes":)" GENERATED_THREE "}",
       R"({"groom_width":[0.10000000149011612,0.05000000074505806]})", "{}", GROOM_IDS, 1,
       R"({"groom_attributes":{},"format":"MiravelGroom","coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","version":2,)"
       R"("strand_count":1,"strand_attributes":{"groom_width":[0.1]},"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{"groom_width":[0.10000000149011612,0.05000000074505806]}})"},
  });
}

TEST(DocumentAssembly, GeneratedListRemovesOnlyWhatItNames) {
  Check({
      {"removals move members by the slot rule; absent names ignored; a name ends at NUL",
       R"({"miravel_generated_groom_attributes":["groom_a","groom_absent","groom_c\u0000tail"]})", "{}", "{}",
       R"({"groom_a":[1],"groom_b":[2],"groom_c":[3],"groom_d":[4],"groom_e":[5]})", 1,
       R"({"groom_attributes":{"groom_e":[5],"groom_b":[2],"groom_d":[4]},"format":"MiravelGroom","version":2,)"
       R"("coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{}})"},
      {"point and strand attributes of a listed name stay", R"({"miravel_generated_groom_attributes":["groom_w"]})",
       R"({"groom_w":[1.0,2.0]})", R"({"groom_w":[3]})", "{}", 1,
       R"({"groom_attributes":{},"format":"MiravelGroom","version":2,"coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED",)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{"groom_w":[1.0,2.0]},"strand_attributes":{"groom_w":[3]}})"},
      {"not an array", R"({"miravel_generated_groom_attributes":"groom_tool"})", "{}", "{}", "{}", 1,
       "Invalid generated-property metadata"},
      {"an element that is not a string", R"({"miravel_generated_groom_attributes":["groom_tool",5]})", "{}", "{}",
       "{}", 1, "Invalid generated-property name"},
  });
}

// Shadowed attributes are appended after the native ones in point, strand then groom order, and
// unknown members of the record are dropped. The record is refused when there are two curve nodes,
// even if it is empty; when it or a collection inside it is not an object; or when one of its
// names is already in the collection or appears twice within the record.
TEST(DocumentAssembly, ShadowedAttributesReturnToTheirCollections) {
  Check({
      {"appended at the end of each collection, point, strand then groom; other members dropped",
       R"({"miravel_shadowed_attributes":{"groom_attributes":{"groom_g":["s"]},"other":1,)"
       R"("strand_attributes":{"groom_s":[[1,2]],"groom_t":{"any":"value"}},"point_attributes":{"groom_p":[1,2]}}})",
       R"({"groom_w":[1.0,2.0]})", R"({"groom_u":[3]})", R"({"groom_k":[0]})", 1,
       R"({"groom_attributes":{"groom_k":[0],"groom_g":["s"]},"format":"MiravelGroom","version":2,)"
       R"("coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{"groom_w":[1.0,2.0],"groom_p":[1,2]},)"
       R"("strand_attributes":{"groom_u":[3],"groom_s":[[1,2]],"groom_t":{"any":"value"}}})"},
      {"two curve nodes, even with an empty record", R"({"miravel_shadowed_attributes":{}})", "{}", "{}", "{}", 2,
       "Shadowed metadata belongs to a single bridge curve node"},
      {"not an object", R"({"miravel_shadowed_attributes":[]})", "{}", "{}", "{}", 1,
       "Invalid shadowed attribute metadata"},
      {"a collection member that is not an object", R"({"miravel_shadowed_attributes":{"strand_attributes":[]}})",
       "{}", "{}", "{}", 1, "Invalid shadowed attribute domain"},
      {"a name the collection already holds", R"({"miravel_shadowed_attributes":{"strand_attributes":{"groom_width":[0.1]}}})",
       "{}", R"({"groom_width":[1.0]})", "{}", 1, "Shadowed metadata conflicts with native curve attributes"},
      {"a name repeated inside the record", R"({"miravel_shadowed_attributes":{"point_attributes":{"groom_a":[1],"groom_a":[2]}}})",
       "{}", "{}", "{}", 1, "Shadowed metadata conflicts with native curve attributes"},
  });
}

// Every repeated copy of a member assembly sets collapses to a single value. For the bookkeeping
// list only the first copy is read, so groom_tool is removed and the invalid second copy (5)
// raises no error. Removing both copies moves groom_attributes and then strand_attributes into the
// first two slots.
TEST(DocumentAssembly, RepeatedMetadataMembersLeaveOneValue) {
  Check({
      {"every copy of a set member is replaced", R"({"format":"A","x":1,"format":"B","version":1,"version":3})",
       "{}", "{}", "{}", 1,
       R"({"format":"MiravelGroom","x":1,"version":2,"coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED",)"
       R"("strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{},"strand_attributes":{},"groom_attributes":{}})"},
      {"a repeated bookkeeping member never reaches the output; the first one is used",
       R"({"miravel_generated_groom_attributes":["groom_tool"],"miravel_generated_groom_attributes":5})", "{}", "{}",
       R"({"groom_tool":["T"]})", 1,
       R"({"groom_attributes":{},"strand_attributes":{},"format":"MiravelGroom","version":2,)"
       R"("coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","strand_count":1,"point_count":2,)" GEOMETRY
       R"(,"point_attributes":{}})"},
  });
}

}  // namespace
}  // namespace abc_import
