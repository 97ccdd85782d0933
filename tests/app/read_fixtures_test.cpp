// The archives of the import fixtures and of shapes that other writers produce (repeated
// names, unusual metadata and sample layouts; see data/foreign/README.md), each read by the
// program itself: the expected document, or status 2 with one error line and nothing left
// behind.

#include "app/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using test_support::CaseNames;
using test_support::TestData;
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
  EXPECT_TRUE(run.err.starts_with("MIRAVEL_GROOM_IO_ERROR: ")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with('\n'));
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

class ImportFixture : public ::testing::TestWithParam<std::string> {};

// The program itself: exit status, both channels, and nothing left behind on failure.
TEST_P(ImportFixture, ProgramReadGivesTheExpectedOutput) {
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

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportFixture, ::testing::ValuesIn(CaseNames(TestData("import"), ".abc")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Names come from the archive and may hold a line break; the import's message then holds one
// too, and the error line escapes it, so the run still prints exactly one line.
TEST(ReadErrorLine, ANameWithALineBreakStaysOnOneLine) {
  std::string archive = ReadFile(TestData("import/arb_int32_extent2.abc"));
  const std::size_t at = archive.find("groom_pair");
  ASSERT_NE(at, std::string::npos);
  archive.replace(at, 10, "groom_\npai");
  const test_support::TempDir scratch;
  test_support::WriteFile(scratch / "in.abc", archive);
  const test_support::RunResult run = test_support::RunGroomIo({"read", "in.abc", "out.json"}, scratch.path());
  test_support::ExpectFailure(run, "Unsupported groom attribute type: groom_\\npai");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignArchive, ::testing::ValuesIn(CaseNames(TestData("foreign"), ".abc")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
