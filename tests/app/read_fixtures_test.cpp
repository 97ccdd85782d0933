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

// `read` of FOLDER/NAME.abc into a fresh folder, with the outcome FOLDER/NAME.expected names.
struct FixtureRead {
  FixtureRead(const std::string& folder, const std::string& name)
      : expected(ReadFile(TestData(folder + "/" + name + ".expected"))), output(scratch.path() / "out.json") {
    const std::filesystem::path input = std::filesystem::absolute(TestData(folder + "/" + name + ".abc"));
    run = test_support::RunGroomIo({"read", test_support::Utf8(input), test_support::Utf8(output)}, scratch.path());
  }

  test_support::TempDir scratch;
  std::string expected;
  std::filesystem::path output;
  test_support::RunResult run;
};

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

class ForeignArchive : public ::testing::TestWithParam<std::string> {};

TEST_P(ForeignArchive, ProgramReadGivesTheExpectedOutcome) {
  const FixtureRead read("foreign", GetParam());
  const test_support::RunResult& run = read.run;
  if (read.expected.starts_with('{')) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(ReadFile(read.output), read.expected);
    return;
  }
  ASSERT_EQ(read.expected, "fails");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("MIRAVEL_GROOM_IO_ERROR: ")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with('\n'));
  EXPECT_TRUE(std::filesystem::is_empty(read.scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ForeignArchive, ::testing::ValuesIn(CaseNames(TestData("foreign"), ".abc")),
                         CaseName);

class ImportFixture : public ::testing::TestWithParam<std::string> {};

// The program itself: exit status, both channels, and nothing left behind on failure.
TEST_P(ImportFixture, ProgramReadGivesTheExpectedOutput) {
  const FixtureRead read("import", GetParam());
  const test_support::RunResult& run = read.run;
  const bool succeeds = read.expected.starts_with('{');
  if (succeeds) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "OK\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(read.output), read.expected);
  } else {
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, read.expected + "\n");
    EXPECT_FALSE(std::filesystem::exists(read.output));
  }
  // Neither the output nor a temporary file may remain after a failure.
  std::size_t leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(read.scratch.path())) {
    if (entry.path().filename().string().starts_with("out.json")) ++leftovers;
  }
  EXPECT_EQ(leftovers, succeeds ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportFixture, ::testing::ValuesIn(CaseNames(TestData("import"), ".abc")),
                         CaseName);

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

}  // namespace
