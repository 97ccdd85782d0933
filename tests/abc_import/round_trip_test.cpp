// Each export fixture's archive read back gives its stored document (NAME.readback): carried
// members unchanged, the bookkeeping replaced, positions and float values rounded to float32
// and widened, integer kinds as integers, shadowed attributes restored; or, where a shadowed
// name clashes with a native one, the error line.

#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace abc_import {
namespace {

using test_support::CaseNames;
using import_test::ImportOutcome;
using test_support::ReadFile;
using test_support::TestData;

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, ArchiveReadsBackAsItsStoredDocument) {
  const std::string name = GetParam();
  const std::string expected = ReadFile(TestData("export/" + name + ".readback"));
  for (const import_test::SaveRoute& route : import_test::kSaveRoutes) {
    EXPECT_EQ(ImportOutcome(TestData("export/" + name + ".abc"), route), expected) << route.label;
  }
}

INSTANTIATE_TEST_SUITE_P(ExportFixtures, RoundTrip, ::testing::ValuesIn(CaseNames(TestData("export"), ".json")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace abc_import
