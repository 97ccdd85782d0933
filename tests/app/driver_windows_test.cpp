// Runs of the program with what only Windows has: names the system refuses and an input that
// another program holds without sharing. Each gives the one error line, status 2 and nothing
// left behind, as bad input does everywhere.

#include "app/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_support::ExpectFailure;
using test_support::ListDirectory;
using test_support::RunGroomIo;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utf8;
using test_support::WriteFile;
using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

constexpr const char* kGroom =
    R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})";

void ExpectOneErrorLine(const RunResult& result) {
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("MIRAVEL_GROOM_IO_ERROR: ")) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(result.err.ends_with("\n")) << result.err;
}

TEST(DriverOnWindows, RefusedNamesGiveOneErrorLine) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  const Arguments cases[] = {
      {"write", "in.json", "a?b.abc"},   {"write", "in.json", "a*b.abc"}, {"write", "in.json", "out:x.abc"},
      {"write", "a?b.json", "out.abc"},  {"read", "a*b.abc", "out.json"}, {"write", "in.json", "a\"b.abc"},
  };
  for (const Arguments& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ExpectOneErrorLine(RunGroomIo(arguments, dir.path()));
    EXPECT_EQ(ListDirectory(dir.path()), Names{"in.json"});
  }
}

// A path in a message is the absolute path, in UTF-8.
TEST(DriverOnWindows, PathInAMessageIsUtf8) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  const std::string name = "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80?.abc";  // é中😀?.abc
  const RunResult result = RunGroomIo({"write", "in.json", name}, dir.path());
  ExpectOneErrorLine(result);
  EXPECT_TRUE(result.err.ends_with(": \"" + Utf8(dir.path()) + "\\" + name + "\"\n")) << result.err;
}

TEST(DriverOnWindows, InputHeldWithoutSharingCannotBeOpened) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  const test_support::HeldWithoutSharing held(dir / "in.json");
  ExpectFailure(RunGroomIo({"write", "in.json", "out.abc"}, dir.path()), "Cannot open JSON input");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"in.json"});
}

}  // namespace
