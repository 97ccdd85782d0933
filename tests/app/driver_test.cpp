// End-to-end runs of the built program in fresh temporary folders.

#include "app/test_support.h"

#include <Imath/ImathConfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::ExpectFailure;
using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::RunGroomIo;
using test_support::RunResult;
using test_support::TempDir;
using test_support::WriteFile;
using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

constexpr const char* kUsage = "Usage: miravel_groom_io write input.json output.abc | read input.abc output.json";
constexpr const char* kDiffer = "Input and output must differ";
constexpr const char* kExists = "Destination exists; choose a new filename";
constexpr const char* kUnknown = "Unknown operation";

TEST(Driver, VersionBanner) {
  TempDir dir;
  const RunResult result = RunGroomIo({"--version"}, dir.path());
  EXPECT_EQ(result.out, std::string("MiravelGroomIO 0.2 Alembic 1.8.9 Imath ") + IMATH_VERSION_STRING + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(Driver, UsageForms) {
  TempDir dir;
  const Arguments cases[] = {
      {},
      {"write"},
      {"write", "in.json"},
      {"write", "in.json", "out.abc", "extra"},
      {"--version", "x"},
      {"x", "--version"},
      {"--VERSION"},
      {"--version "},
      {"-version"},
      {"write in.json out.abc"},
  };
  for (const Arguments& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ExpectFailure(RunGroomIo(arguments, dir.path()), kUsage);
  }
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(Driver, EqualPathsAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "dir");
  const std::string absolute = (dir / "a.json").string();
  const Arguments cases[] = {
      {"write", "a.json", "a.json"},
      {"read", "a.json", "a.json"},
      {"write", "dir/../a.json", "a.json"},
      {"write", "./a.json", "a.json"},
      {"write", "a.json", ".//dir/..//a.json"},
      {"write", absolute, "a.json"},
      {"write", "missing/../a.json", "a.json"},  // lexical: "missing" need not exist
      {"write", "", ""},
      {"convert", "a.json", "./a.json"},
  };
  for (const Arguments& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ExpectFailure(RunGroomIo(arguments, dir.path()), kDiffer);
  }
  WriteFile(dir / "a.json", "{}");  // whether or not the file exists
  ExpectFailure(RunGroomIo({"write", "a.json", "a.json"}, dir.path()), kDiffer);
  EXPECT_EQ(ReadFile(dir / "a.json"), "{}");
}

TEST(Driver, DifferentPathsAreNotEqual) {
  TempDir dir;
  // a.json and A.json differ; the free output lets loading report the missing input.
  ExpectFailure(RunGroomIo({"write", "a.json", "A.json"}, dir.path()), "Missing JSON or file exceeds 1 GiB");
  ExpectFailure(RunGroomIo({"write", "a.json", "a.json/"}, dir.path()), "Missing JSON or file exceeds 1 GiB");
}

TEST(Driver, ExistingDestinationIsRefused) {
  TempDir dir;
  WriteFile(dir / "in.json", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})");
  WriteFile(dir / "out.abc", "existing");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "out.abc", dir / "link");
  for (const char* output : {"out.abc", "folder", "link", "folder/..", "."}) {
    SCOPED_TRACE(output);
    ExpectFailure(RunGroomIo({"write", "in.json", output}, dir.path()), kExists);
    ExpectFailure(RunGroomIo({"read", "in.json", output}, dir.path()), kExists);
  }
  EXPECT_EQ(ReadFile(dir / "out.abc"), "existing");
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"folder", "in.json", "link", "out.abc"}));
}

// The operation word is examined only after the path tests have passed.
TEST(Driver, UnknownOperationComesAfterThePathTests) {
  TempDir dir;
  WriteFile(dir / "in.json", "{}");
  ExpectFailure(RunGroomIo({"convert", "in.json", "out.abc"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"WRITE", "in.json", "out.abc"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"write ", "in.json", "out.abc"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"Read", "missing.abc", "out.json"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"convert", "in.json", "in.json"}, dir.path()), kDiffer);
  WriteFile(dir / "out.abc", "x");
  ExpectFailure(RunGroomIo({"convert", "in.json", "out.abc"}, dir.path()), kExists);
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"in.json", "out.abc"}));
}

TEST(Driver, LoadingFailuresOfWrite) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  WriteFile(dir / "array.json", "[]");
  WriteFile(dir / "bom.json", "\xEF\xBB\xBF{}");
  struct Case {
    Arguments arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"write", "absent.json", "out.abc"}, "Missing JSON or file exceeds 1 GiB"},
      {{"write", "folder", "out.abc"}, "Missing JSON or file exceeds 1 GiB"},
      {{"write", "", "out.abc"}, "Missing JSON or file exceeds 1 GiB"},
      {{"write", "array.json", "out.abc"}, "Malformed groom JSON"},
      {{"write", "bom.json", "out.abc"}, "Malformed groom JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ExpectFailure(RunGroomIo(c.arguments, dir.path()), c.message);
  }
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"array.json", "bom.json", "folder"}));
}

TEST(Driver, InvalidDocumentGivesItsValidationMessageAndLeavesNothing) {
  TempDir dir;
  struct Case {
    const char* document;
    const char* message;
  };
  const Case cases[] = {
      {"{}", "Missing positions"},
      {R"({"positions":[[0,0,0],[1,1,1]],"counts":[2]})",
       "Export requires explicit Unreal centimeter coordinate convention"},
      {R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM",)"
       R"("strand_attributes":{"groom_basis_type":["Bezier"]}})",
       "Unsupported groom_basis_type at strand_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "in.json", c.document);
    ExpectFailure(RunGroomIo({"write", "in.json", "out.abc"}, dir.path()), c.message);
    EXPECT_EQ(ListDirectory(dir.path()), Names{"in.json"});
  }
}

TEST(Driver, AbsolutePathFailureNamesTheArgument) {
  TempDir dir;
  // The program starts in a directory that has been removed, so no relative path can be joined.
  const RunResult result = test_support::RunProgram(
      {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\"", MIRAVEL_GROOM_IO_BINARY,
       "write", "in.json", "out.abc"},
      dir.path());
  ExpectFailure(result, "absolute: No such file or directory: \"in.json\"");
  // Absolute arguments need no current directory.
  const RunResult absolute = test_support::RunProgram(
      {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\"", MIRAVEL_GROOM_IO_BINARY,
       "write", (dir / "in.json").string(), (dir / "out.abc").string()},
      dir.path());
  ExpectFailure(absolute, "Missing JSON or file exceeds 1 GiB");
}

}  // namespace
