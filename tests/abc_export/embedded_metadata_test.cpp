// The embedded metadata: which members it carries, in which order, and how the export's
// own bookkeeping members join it.

#include "abc_export/embedded_metadata.h"
#include "abc_export/export_groom.h"
#include "conversion/write_groom.h"
#include "abc_export/ogawa_tree.h"
#include "abc_export/test_support.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using export_test::ParseDocument;

// EXPECT_TRUE marks the test failed if writing fails but still returns the text, so the comparison
// that follows reports as well.
std::string CompactText(const groom::Object& object) {
  std::string text;
  EXPECT_TRUE(json::WriteCompactJson(object, text));
  return text;
}

// The carried members as a whole-root copy with the bulk members removed one after the
// other by the slot rule's own removal.
std::string CopyThenRemoveBulk(const groom::Groom& groom) {
  // Copies the whole member list, then drops each name of kBulkMembers in turn. The result is the
  // reference that CopyCarriedMembers must equal.
  groom::Object copy = groom.members;
  for (const groom::BulkMember& bulk : groom::kBulkMembers) groom::RemoveMember(copy, bulk.name);
  return CompactText(copy);
}

// Gives the members CopyCarriedMembers keeps, with their order and values, as compact JSON for
// comparison with the removal reference.
std::string CopyCarried(const groom::Groom& groom) { return CompactText(abc_export::CopyCarriedMembers(groom)); }

// Runs over every .json document in the export data folder. The file name in the failure message
// tells which document differs.
TEST(CarriedMembers, MatchRemovalBySlotOnEveryFixture) {
  for (const auto& entry : std::filesystem::directory_iterator(export_test::ExportData())) {
    if (entry.path().extension() != ".json") continue;
    const groom::Groom root = ParseDocument(test_support::ReadFile(entry.path()));
    EXPECT_EQ(CopyCarried(root), CopyThenRemoveBulk(root)) << entry.path().filename();
  }
}

TEST(CarriedMembers, MatchRemovalBySlotOnEdgeOrders) {
  // Covers edge shapes: an empty root; bulk names alone in forward and reverse order; bulk names
  // interleaved with other members; positions and counts repeated; and a bulk name repeated with
  // values of different types.
  const char* const kRoots[] = {
      R"({})",
      R"({"positions":1})",
      R"({"a":1,"positions":2})",
      R"({"positions":1,"counts":2,"point_attributes":3,"strand_attributes":4,"groom_attributes":5})",
      R"({"groom_attributes":1,"strand_attributes":2,"point_attributes":3,"counts":4,"positions":5,"z":6})",
      R"({"positions":1,"a":2,"counts":3,"b":4,"groom_attributes":5,"c":6,"point_attributes":7,"d":8})",
      R"({"positions":1,"x":2,"positions":3,"counts":4,"y":5,"counts":6})",
      R"({"x":1,"point_attributes":{},"y":2,"point_attributes":[],"z":3})",
  };
  for (const char* text : kRoots) {
    const groom::Groom root = ParseDocument(text);
    EXPECT_EQ(CopyCarried(root), CopyThenRemoveBulk(root)) << text;
  }
}

// Metadata text of the archive that the export writes for `document`.
std::string ExportedMetadata(const std::string& document) {
  // The temporary folder lives only for this call, so the archive is read back before the folder
  // is removed.
  const test_support::TempDir folder;
  const std::filesystem::path destination = folder.path() / "out.abc";
  // WriteGroom receives a callable that parses the document when it is called, not an already
  // parsed groom.
  conversion::WriteGroom([&] { return ParseDocument(document); }, destination);
  return export_test::EmbeddedMetadataText(ogawa_tree::ReadFileBytes(destination));
}

// These member texts are spliced into the case documents and expected metadata, so each case
// spells out only what differs.
constexpr const char* kCoordinates = R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM")";
constexpr const char* kGeometry = R"("positions":[[0,0,0],[0,0,1]],"counts":[2])";
// kGenerated is the bookkeeping member expected when none of the three ids is supplied, while
// kSuppliedIds supplies all three. some_ids_generated shows the list naming only the id that is
// missing.
constexpr const char* kGenerated =
    R"("miravel_generated_groom_attributes":["groom_version_major","groom_version_minor","groom_tool"])";
constexpr const char* kSuppliedIds =
    R"("groom_attributes":{"groom_version_major":[1],"groom_version_minor":[5],"groom_tool":["t"]})";

// Joins member texts with commas inside braces. A comma is added only once something follows the
// opening brace, so two members "a":1 and "b":2 give {"a":1,"b":2}, and an empty list gives {}.
std::string Object(std::initializer_list<std::string> members) {
  std::string text = "{";
  for (const std::string& member : members) text += (text.size() > 1 ? "," : "") + member;
  return text + "}";
}

// Holds a document to export and the exact compact metadata text expected in its archive.
struct MetadataCase {
  const char* name;
  std::string document;
  std::string metadata;
};

// gtest prints a failing parameter through PrintTo, so only the case name shows, not the long
// texts.
void PrintTo(const MetadataCase& c, std::ostream* out) { *out << c.name; }

const std::vector<MetadataCase>& MetadataCases() {
  // The expected texts fix the exact member order, including where carried members land when bulk
  // members are scattered among them (bulk_scattered). They also fix which repeated attribute
  // value is recorded as shadowed (the last one) and that repeats in groom_attributes leave no
  // record.
  static const std::vector<MetadataCase> cases = {
      {"slot_rule", Object({kGeometry, R"("format":"MiravelGroom")", kCoordinates}),
       Object({kCoordinates, R"("format":"MiravelGroom")", kGenerated})},
      {"usual_order_kept",
       Object({R"("format":"MiravelGroom","version":2)", kCoordinates, R"("strand_count":1,"point_count":2)",
               kGeometry, R"("point_attributes":{},"strand_attributes":{},"groom_attributes":{})"}),
       Object({R"("format":"MiravelGroom","version":2)", kCoordinates, R"("strand_count":1,"point_count":2)",
               kGenerated})},
      {"bulk_scattered",
       Object({R"("groom_attributes":{},"k1":1,"counts":[2],"k2":2,"positions":[[0,0,0],[0,0,1]])", kCoordinates,
               R"("k3":3)"}),
       Object({R"("k3":3,"k1":1)", kCoordinates, R"("k2":2)", kGenerated})},
      {"bookkeeping_replaced",
       Object({R"("miravel_shadowed_attributes":{"old":1})", kCoordinates,
               R"("miravel_generated_groom_attributes":["stale"])", kGeometry,
               R"("point_attributes":{"groom_w":[1,2]},"strand_attributes":{"groom_w":[3]},"extra":1)"}),
       Object({R"("extra":1)", kCoordinates,
               R"("miravel_shadowed_attributes":{"strand_attributes":{"groom_w":[3]}})", kGenerated})},
      {"bookkeeping_carried_when_nothing_recorded",
       Object({R"("miravel_generated_groom_attributes":["stale"],"miravel_shadowed_attributes":{"x":1})",
               kCoordinates, kGeometry, kSuppliedIds}),
       Object({R"("miravel_generated_groom_attributes":["stale"],"miravel_shadowed_attributes":{"x":1})",
               kCoordinates})},
      {"shadow_last_repeat_wins",
       Object({kCoordinates, kGeometry,
               R"("point_attributes":{"groom_a":[1,1],"groom_b":[2,2],"groom_c":[3,3],"groom_a":[4,4],)"
               R"("groom_b":[5,5],"groom_c":[6,6],"groom_a":[7,7],"groom_c":[8,8]})"}),
       Object({kCoordinates,
               R"("miravel_shadowed_attributes":{"point_attributes":{"groom_a":[7,7],"groom_b":[5,5],"groom_c":[8,8]}})",
               kGenerated})},
      {"shadow_values_unconverted",
       Object({kCoordinates, kGeometry,
               R"("point_attributes":{"groom_w":[1,2],"groom_w":[[0.1,7.0],{"k":null}]},)"
               R"("strand_attributes":{"groom_x":["s"],"groom_w":[-0.0],"groom_x":[1e0]})"}),
       Object({kCoordinates,
               R"("miravel_shadowed_attributes":{"point_attributes":{"groom_w":[[0.1,7.0],{"k":null}]},)"
               R"("strand_attributes":{"groom_w":[-0.0],"groom_x":[1.0]}})",
               kGenerated})},
      {"groom_repeat_dropped",
       Object({kCoordinates, kGeometry, R"("groom_attributes":{"groom_d":[1],"groom_d":["x"],"groom_d":[2e308]})"}),
       Object({kCoordinates, kGenerated})},
      {"groom_name_of_point_attribute_not_shadowed",
       Object({kCoordinates, kGeometry, R"("point_attributes":{"groom_w":[1,2]},"groom_attributes":{"groom_w":[3]})"}),
       Object({kCoordinates, kGenerated})},
      {"some_ids_generated",
       Object({kCoordinates, kGeometry, R"("groom_attributes":{"groom_version_minor":[5],"groom_tool":["X"]})"}),
       Object({kCoordinates, R"("miravel_generated_groom_attributes":["groom_version_major"])"})},
  };
  // The table is a function-local static, built on the first call and shared by every later one.
  return cases;
}

class EmbeddedMetadataOrder : public testing::TestWithParam<MetadataCase> {};

// Compares the whole metadata text, so both member order and number spelling count, as with 1e0
// becoming 1.0 in shadow_values_unconverted.
TEST_P(EmbeddedMetadataOrder, MatchesTheExpectedText) {
  EXPECT_EQ(ExportedMetadata(GetParam().document), GetParam().metadata);
}

// Names each instance after its case, as in
// Documents/EmbeddedMetadataOrder.MatchesTheExpectedText/slot_rule, so case names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(Documents, EmbeddedMetadataOrder, testing::ValuesIn(MetadataCases()),
                         [](const testing::TestParamInfo<MetadataCase>& info) { return std::string(info.param.name); });

}  // namespace
