// Every archive of the import fixtures, with the exact document or message it must give.

#include "abc_import/import_groom.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using test_support::CaseNames;
using import_test::ImportOutcome;
using test_support::ReadFile;
using test_support::TestData;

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

// The same document or message whichever way the groom is saved.
TEST_P(ImportCase, GivesTheExpectedDocumentOrMessage) {
  const std::string name = GetParam();
  const std::string expected = ReadFile(TestData("import/" + name + ".expected"));
  for (const import_test::SaveRoute& route : import_test::kSaveRoutes) {
    EXPECT_EQ(ImportOutcome(TestData("import/" + name + ".abc"), route), expected) << route.label;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportCase, ::testing::ValuesIn(ListedCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace abc_import
