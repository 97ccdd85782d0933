// Every way an export fails: the error carries its one message, and neither the temporary
// file nor the destination is left behind.

#include "abc_export/export_groom.h"
#include "abc_export/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using export_test::ExportMessage;
using export_test::Groom;
using export_test::ParseDocument;

// One failing export: its gtest parameter name, the JSON document, and the exact message the
// export must raise for it.
struct FailureCase {
  const char* name;
  std::string document;
  const char* message;
};

// gtest prints a parameter through this overload, so a failing case shows its name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// A function-local static, built once, so the reference handed to ValuesIn stays valid. Most
// documents come from Groom, whose frame has 4 points in 2 strands and 1 groom. Point attributes
// therefore need 4 values, strand attributes 2 and groom attributes 1; attribute_length gives a
// strand attribute one value against 2 strands.
const std::vector<FailureCase>& FailureCases() {
  // The later cases pin down the attribute order: a point attribute's writing error comes before a
  // strand attribute's kind failure. Of two same-named attributes, only one is checked for its
  // kind, and a point attribute shadows a strand attribute of the same name. Shadowed values still
  // reach the embedded metadata, where an infinite number makes writing fail.
  static const std::vector<FailureCase> cases = {
      // Validation runs before anything touches the disk.
      {"missing_positions", R"({"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","counts":[2]})", "Missing positions"},
      {"unaccepted_coordinates",
       R"({"coordinates":"ALEMBIC_FILE_SPACE_UNSPECIFIED","positions":[[0,0,0],[0,0,1]],"counts":[2]})",
       "Export requires explicit Unreal centimeter coordinate convention"},
      {"attribute_length", Groom(R"("strand_attributes":{"groom_s":[1]})"), "Attribute length differs from its domain"},

      // Element shapes of the attribute kinds, in each collection.
      {"string_then_number", Groom(R"("point_attributes":{"groom_s":["a","b","c",1]})"),
       "Mixed string attribute types"},
      {"string_then_array", Groom(R"("strand_attributes":{"groom_s":["a",["b"]]})"),
       "Mixed string attribute types"},
      {"vector_of_four", Groom(R"("groom_attributes":{"groom_v":[[1,2,3,4]]})"),
       "Only vec2/vec3 groom attributes are supported"},
      {"vector_of_one", Groom(R"("strand_attributes":{"groom_v":[[1],[2]]})"),
       "Only vec2/vec3 groom attributes are supported"},
      {"empty_vector", Groom(R"("strand_attributes":{"groom_v":[[],[]]})"),
       "Only vec2/vec3 groom attributes are supported"},
      {"vec2_then_vec3", Groom(R"("strand_attributes":{"groom_uv":[[0.5,0.25],[1,0,0]]})"), "Mixed vector extent"},
      {"vec3_then_vec2", Groom(R"("point_attributes":{"groom_n":[[1,0,0],[0,1,0],[0,0,1],[0,1]]})"),
       "Mixed vector extent"},
      {"vec2_then_number", Groom(R"("strand_attributes":{"groom_uv":[[0.5,0.25],5]})"), "Mixed vector extent"},
      {"integer_name_vec3_then_vec2", Groom(R"("strand_attributes":{"groom_id":[[1,0,0],[0,1]]})"),
       "Mixed vector extent"},
      {"guides_then_pair", Groom(R"("strand_attributes":{"groom_closest_guides":[[1,2,3],[4,5]]})"),
       "Mixed guide extent"},
      {"guides_then_number", Groom(R"("strand_attributes":{"groom_closest_guides":[[1,2,3],4]})"),
       "Mixed guide extent"},

      // A kind failure is the export's: it comes in the export's order of attributes, after
      // an earlier attribute's writing error, and not for a shadowed attribute.
      {"writing_error_before_kind_failure",
       Groom(R"("point_attributes":{"groom_a/b":[1,2,3,4]},"strand_attributes":{"groom_s":["a",1]})"),
       "Invalid Alembic property name: groom_a/b"},
      {"shadowed_kind_failure_passed_over",
       Groom(R"("point_attributes":{"groom_s":["a","b","c","d"],"groom_s":["a",1,1,1],"groom_f":[1,"2",3,4]})"),
       "Attribute must contain numbers"},
      {"strand_shadowed_by_point_passed_over",
       Groom(R"("point_attributes":{"groom_v":[1,2,3,4]},"strand_attributes":{"groom_v":[[1,2,3,4],[1]],"groom_id":[1.5,2]})"),
       "Attribute must contain signed 32-bit integral numbers"},

      // The numeric rules on plain values and on vector components.
      {"integer_with_fraction", Groom(R"("strand_attributes":{"groom_id":[1.5,2]})"),
       "Attribute must contain signed 32-bit integral numbers"},
      {"integer_out_of_range", Groom(R"("strand_attributes":{"groom_clump_id":[1,2147483648]})"),
       "Attribute must contain signed 32-bit integral numbers"},
      {"integer_infinite", Groom(R"("groom_attributes":{"groom_version_major":[2e308]})"),
       "Attribute must contain signed 32-bit integral numbers"},
      {"integer_boolean", Groom(R"("strand_attributes":{"groom_group_id":[true,false]})"),
       "Attribute must contain signed 32-bit integral numbers"},
      {"guide_component_fraction", Groom(R"("strand_attributes":{"groom_closest_guides":[[1,2,3],[4,5,6.5]]})"),
       "Attribute must contain signed 32-bit integral numbers"},
      {"float_then_string", Groom(R"("strand_attributes":{"groom_f":[1,"2"]})"), "Attribute must contain numbers"},
      {"first_null", Groom(R"("strand_attributes":{"groom_f":[null,1]})"), "Attribute must contain numbers"},
      {"first_boolean", Groom(R"("groom_attributes":{"groom_f":[true]})"), "Attribute must contain numbers"},
      {"first_object", Groom(R"("groom_attributes":{"groom_f":[{}]})"), "Attribute must contain numbers"},
      {"vector_component_string", Groom(R"("strand_attributes":{"groom_uv":[[0.5,0.25],[1,"0"]]})"),
       "Attribute must contain numbers"},
      {"float_beyond_bound", Groom(R"("point_attributes":{"groom_f":[1,2,3,1000000.5]})"),
       "Non-finite or implausible coordinate/attribute"},
      {"float_infinite", Groom(R"("strand_attributes":{"groom_f":[1,-2e308]})"),
       "Non-finite or implausible coordinate/attribute"},
      {"vector_component_infinite", Groom(R"("groom_attributes":{"groom_v":[[0,0,2e308]]})"),
       "Non-finite or implausible coordinate/attribute"},

      // The embedded metadata must be complete JSON text, so a value it cannot hold fails.
      {"carried_infinite", Groom(R"("extra":2e308)"), "Failed writing Alembic output"},
      {"carried_nested_infinite", Groom(R"("extra":{"deep":[1,[-2e308]]})"), "Failed writing Alembic output"},
      {"shadowed_strand_infinite",
       Groom(R"("point_attributes":{"groom_w":[1,2,3,4]},"strand_attributes":{"groom_w":[1,2e308]})"),
       "Failed writing Alembic output"},
      {"shadowed_repeat_infinite", Groom(R"("point_attributes":{"groom_w":[1,2,3,4],"groom_w":[1,2,3,2e308]})"),
       "Failed writing Alembic output"},
  };
  return cases;
}

// The message of the error the export raises, or "" when it succeeds.
class ExportFailure : public testing::TestWithParam<FailureCase> {};

// Each case gets a fresh folder, and its destination out.abc has an existing parent, so only the
// document can make the export fail.
TEST_P(ExportFailure, ReportsItsMessageAndLeavesNothing) {
  const groom::Groom document = ParseDocument(GetParam().document);
  const test_support::TempDir folder;
  // Comparing exact messages also catches a success, which yields "" and matches no case's
  // message.
  EXPECT_EQ(ExportMessage(document, folder.path() / "out.abc"), GetParam().message);
  // An empty listing shows that neither the destination nor any temporary file outlived the
  // failure.
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{});
}

// Names each test after its case, e.g.
// Documents/ExportFailure.ReportsItsMessageAndLeavesNothing/missing_positions. gtest accepts only
// letters, digits and underscores there and needs the names to be unique, which the snake_case
// names meet.
INSTANTIATE_TEST_SUITE_P(Documents, ExportFailure, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The folder exists and nothing is at either name, so creating the temporary fails after
// staging has passed.
TEST(ExportStaging, TemporaryThatCannotBeCreated) {
  // Groom("") is the bare valid frame, so the only failure left is creating the temporary file.
  const groom::Groom document = ParseDocument(Groom(""));
  const test_support::TempDir folder;
  const std::filesystem::path destination = test_support::UncreatableDestination(folder.path());
  EXPECT_EQ(ExportMessage(document, destination), "Cannot create Alembic output");
  // The folder stays empty: the failed creation left nothing partial behind.
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{});
}

// Staging and creating the output come before any attribute's kind failure.
TEST(ExportStaging, ComesBeforeKindFailures) {
  // On its own, this document fails with "Mixed string attribute types", so each different message
  // below shows a destination check that ran earlier.
  const groom::Groom document = ParseDocument(Groom(R"("strand_attributes":{"groom_s":["a",1]})"));
  const test_support::TempDir folder;
  // A pre-existing file, which gives the taken.abc case an occupied destination.
  std::ofstream(folder.path() / "taken.abc", std::ios::binary) << "keep";
  // The last entry is a free destination, confirming that the same document does reach its kind
  // failure once staging passes.
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {test_support::UncreatableDestination(folder.path()), "Cannot create Alembic output"},
      {folder.path() / "taken.abc", "Destination exists; choose a new filename"},
      {folder.path() / "missing" / "out.abc", "Destination directory does not exist"},
      {folder.path() / "out.abc", "Mixed string attribute types"},
  };
  for (const auto& [destination, message] : cases) EXPECT_EQ(ExportMessage(document, destination), message);
  // Only the pre-made file remains: none of the four attempts left a temporary file or a
  // destination behind, and missing/ was not created.
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{"taken.abc"});
}

TEST(ExportStaging, ExistingDestinationIsKept) {
  const groom::Groom document = ParseDocument(Groom(""));
  const test_support::TempDir folder;
  const std::filesystem::path destination = folder.path() / "out.abc";
  // Seeds the destination with known contents, so that an overwrite would be noticed as well as a
  // deletion.
  std::ofstream(destination, std::ios::binary) << "keep";

  EXPECT_EQ(ExportMessage(document, destination), "Destination exists; choose a new filename");
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{"out.abc"});
  // The contents are unchanged: the refused export neither truncated nor replaced the file.
  EXPECT_EQ(test_support::ReadFile(destination), "keep");
}

TEST(ExportStaging, MissingDirectoryIsNotCreated) {
  const groom::Groom document = ParseDocument(Groom(""));
  const test_support::TempDir folder;
  // The missing parent is not created; the empty listing below confirms that no missing/ folder
  // appeared.
  EXPECT_EQ(ExportMessage(document, folder.path() / "missing" / "out.abc"), "Destination directory does not exist");
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{});
}

}  // namespace
