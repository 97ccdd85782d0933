// Every export fixture document must become its reference archive: the same Ogawa tree,
// block for block, the library version text aside.

#include "abc_export/export_groom.h"
#include "conversion/write_groom.h"
#include "abc_export/ogawa_tree.h"
#include "abc_export/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using export_test::ExportData;

// Each name stands for a NAME.json document and its NAME.abc reference in the export data folder.
// NamesEveryFixtureDocument keeps this table equal to the folder's documents.
const char* const kExportFixtures[] = {
    "minimal",
    "usual_member_order",
    "worked_example",
    "slot_rule_example",
    "unusual_member_order",
    "empty_collections",
    "kinds_point",
    "kinds_groom",
    "vector_kinds_by_shape",
    "closest_guides_vec3i_and_float",
    "shadowed_point_strand",
    "shadowed_repeat_in_collection",
    "groom_ids_all_supplied",
    "groom_ids_some_supplied",
    "carried_unknown_members",
    "carried_bookkeeping_replaced",
    "strings_escapes_unicode",
    "numbers_conversion",
    "dedup_identical_arrays",
    "large_groom",
};

class ExportFixture : public testing::TestWithParam<const char*> {};

TEST_P(ExportFixture, WritesTheReferenceTree) {
  const std::string name = GetParam();
  const groom::Groom document =
      export_test::ParseDocument(test_support::ReadFile(ExportData() / (name + ".json")));
  const test_support::TempDir folder;
  const std::filesystem::path destination = folder.path() / "out.abc";

  // The callable returns a copy of the parsed document each time it is called.
  conversion::WriteGroom([&] { return document; }, destination);

  // FirstDifference gives an empty string when the two trees match, so a failure prints where they
  // first differ.
  EXPECT_EQ(ogawa_tree::FirstDifference(ogawa_tree::ReadFileBytes(ExportData() / (name + ".abc")),
                                        ogawa_tree::ReadFileBytes(destination)),
            "");
  // After the export, only the finished archive may remain in the folder.
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{"out.abc"})
      << "a temporary file was left behind";
}

// Each fixture name becomes the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Fixtures, ExportFixture, testing::ValuesIn(kExportFixtures),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Compares the stems of the .json documents with the table as sets, so an unlisted document and a
// listed name without a document both fail.
TEST(ExportFixtureTable, NamesEveryFixtureDocument) {
  std::set<std::string> documents;
  for (const auto& entry : std::filesystem::directory_iterator(ExportData())) {
    if (entry.path().extension() == ".json") documents.insert(entry.path().stem().string());
  }
  EXPECT_EQ(documents, std::set<std::string>(std::begin(kExportFixtures), std::end(kExportFixtures)));
}

}  // namespace
