// Every archive of the import fixtures, with the exact document or message it must give.

#include "abc_import/import_groom.h"

#include "app/test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using testing::CaseNames;
using testing::ImportOutcome;
using test_support::ReadFile;
using testing::TestData;

// The case names listed in cases.tsv (first column, header skipped).
std::vector<std::string> ListedCases() {
  std::ifstream list(TestData("import/cases.tsv"));
  std::vector<std::string> names;
  std::string line;
  std::getline(list, line);
  while (std::getline(list, line)) {
    if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ImportCase : public ::testing::TestWithParam<std::string> {};

TEST(ImportCases, EveryArchiveIsListed) { EXPECT_EQ(CaseNames(TestData("import"), ".abc"), ListedCases()); }

TEST_P(ImportCase, GivesTheExpectedDocumentOrMessage) {
  const std::string name = GetParam();
  EXPECT_EQ(ImportOutcome(TestData("import/" + name + ".abc")), ReadFile(TestData("import/" + name + ".expected")));
}

// The program itself: exit status, both channels, and nothing left behind on failure.
TEST_P(ImportCase, ProgramReadGivesTheExpectedOutput) {
  const std::string name = GetParam();
  const std::string expected = ReadFile(TestData("import/" + name + ".expected"));
  const test_support::TempDir scratch;
  const auto output = scratch.path() / "out.json";
  const std::filesystem::path input = std::filesystem::absolute(TestData("import/" + name + ".abc"));
  const test_support::RunResult run =
      test_support::RunGroomIo({"read", test_support::Utf8(input), test_support::Utf8(output)}, scratch.path());
  if (expected.starts_with('{')) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "OK\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(output), expected);
  } else {
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, expected + "\n");
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  // Neither the output nor a temporary file may remain after a failure.
  std::size_t leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    if (entry.path().filename().string().starts_with("out.json")) ++leftovers;
  }
  EXPECT_EQ(leftovers, expected.starts_with('{') ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportCase, ::testing::ValuesIn(ListedCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ImportAdmission, MissingOrUnreadableInputsHaveTheirMessages) {
  const test_support::TempDir scratch;
  struct AdmissionCase {
    std::filesystem::path path;
    const char* message;
  };
  const std::vector<AdmissionCase> cases = {
      {scratch.path() / "absent.abc", "Missing Alembic or file exceeds 1 GiB"},
      {scratch.path(), "Missing Alembic or file exceeds 1 GiB"},
  };
  for (const AdmissionCase& admission : cases) {
    SCOPED_TRACE(admission.path.string());
    try {
      ImportAlembicGroom(admission.path);
      ADD_FAILURE() << "imported";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), admission.message);
    }
  }
}

}  // namespace
}  // namespace abc_import
