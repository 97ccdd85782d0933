// Archives of shapes that other writers produce (repeated names, unusual metadata and sample
// layouts), each read by the program itself: the same document as other readers give, or
// status 2 with one error line and nothing left behind (see data/foreign/README.md).

#include "app/test_support.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace abc_import {
namespace {

using testing::CaseNames;
using testing::TestData;
using test_support::ReadFile;

class ForeignArchive : public ::testing::TestWithParam<std::string> {};

TEST_P(ForeignArchive, ProgramReadGivesTheExpectedOutcome) {
  const std::string name = GetParam();
  const std::string expected = ReadFile(TestData("foreign/" + name + ".expected"));
  const test_support::TempDir scratch;
  const auto output = scratch.path() / "out.json";
  const std::filesystem::path input = std::filesystem::absolute(TestData("foreign/" + name + ".abc"));
  const test_support::RunResult run =
      test_support::RunGroomIo({"read", test_support::Utf8(input), test_support::Utf8(output)}, scratch.path());
  if (expected.starts_with('{')) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(ReadFile(output), expected);
    return;
  }
  ASSERT_EQ(expected, "fails");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with(testing::kErrorPrefix)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with('\n'));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignArchive, ::testing::ValuesIn(CaseNames(TestData("foreign"), ".abc")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace abc_import
