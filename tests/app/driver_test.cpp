// End-to-end runs of the built program in fresh temporary folders.

#include "app/test_support.h"

#include <Imath/ImathConfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::ExpectFailure;
using test_support::ExpectSuccess;
using test_support::ListDirectory;
using test_support::PathFromUtf8;
using test_support::ReadFile;
using test_support::RunGroomIo;
using test_support::RunResult;
using test_support::TempDir;
using test_support::Utf8;
using test_support::WriteFile;
using Arguments = std::vector<std::string>;
using Names = std::vector<std::string>;

// The exact error texts the program prints. ExpectFailure matches them against its output.
constexpr const char* kUsage = "Usage: miravel_groom_io write input.json output.abc | read input.abc output.json";
constexpr const char* kDiffer = "Input and output must differ";
constexpr const char* kExists = "Destination exists; choose a new filename";
constexpr const char* kUnknown = "Unknown operation";
constexpr const char* kMissingJson = "Missing JSON or file exceeds 1 GiB";
// The smallest document that passes validation: one two-point strand with the required coordinate
// convention.
constexpr const char* kGroom =
    R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})";

TEST(Driver, VersionBanner) {
  TempDir dir;
  const RunResult result = RunGroomIo({"--version"}, dir.path());
  // The banner must match exactly, goes to standard output only, and exits with status 0.
  EXPECT_EQ(result.out, "MiravelGroomIO " MIRAVEL_VERSION " Alembic 1.8.9 Imath " IMATH_VERSION_STRING "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(Driver, UsageForms) {
  TempDir dir;
  // Every case has the wrong number of arguments, or a version flag that is not exactly
  // "--version" on its own. The last case is a single argument that only contains spaces.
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
  // A usage failure creates nothing in the folder.
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(Driver, EqualPathsAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "dir");
  const std::string absolute = (dir / "a.json").string();
  // Paths are compared after lexical normalisation: "..", "." and doubled separators collapse, and
  // an absolute path matches its relative form. Two empty paths count as equal.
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
  // The check does not depend on whether the file exists, and the existing file is left unchanged.
  WriteFile(dir / "a.json", "{}");  // whether or not the file exists
  ExpectFailure(RunGroomIo({"write", "a.json", "a.json"}, dir.path()), kDiffer);
  EXPECT_EQ(ReadFile(dir / "a.json"), "{}");
}

// '\' separates elements where the platform says so (Windows), so these paths are equal
// there; elsewhere it is part of a name, and the free output lets loading report the input.
TEST(Driver, BackslashSeparatesWhereThePlatformSaysSo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "dir");
  // Off Windows, the backslash is part of a name, so these pairs differ and the run goes on to
  // fail loading the missing input.
  const bool backslash_separates = std::filesystem::path::preferred_separator == '\\';
  const Arguments cases[] = {
      {"write", "dir\\..\\a.json", "a.json"},
      {"write", "a.json", "dir/..\\a.json"},
      {"write", ".\\dir\\\\a.json", "./dir//a.json"},
  };
  for (const Arguments& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ExpectFailure(RunGroomIo(arguments, dir.path()), backslash_separates ? kDiffer : kMissingJson);
  }
}

TEST(Driver, DifferentPathsAreNotEqual) {
  TempDir dir;
  // a.json and A.json differ; the free output lets loading report the missing input.
  ExpectFailure(RunGroomIo({"write", "a.json", "A.json"}, dir.path()), kMissingJson);
  // A trailing separator makes the output differ from the input, so loading is reached.
  ExpectFailure(RunGroomIo({"write", "a.json", "a.json/"}, dir.path()), kMissingJson);
}

TEST(Driver, ExistingDestinationIsRefused) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  WriteFile(dir / "out.abc", "existing");
  std::filesystem::create_directory(dir / "folder");
  // A regular file, a folder, and paths that resolve to a folder all count as an existing
  // destination.
  for (const char* output : {"out.abc", "folder", "folder/..", "."}) {
    SCOPED_TRACE(output);
    ExpectFailure(RunGroomIo({"write", "in.json", output}, dir.path()), kExists);
    // Read is refused for the same reason before it loads anything, so a JSON input does not
    // matter here.
    ExpectFailure(RunGroomIo({"read", "in.json", output}, dir.path()), kExists);
  }
  EXPECT_EQ(ReadFile(dir / "out.abc"), "existing");
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"folder", "in.json", "out.abc"}));
}

// A name that differs from an existing file's only in case is that file on a case-insensitive
// file system (Windows), and a new file elsewhere.
TEST(Driver, CaseOnlyDifferenceAtTheDestination) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  WriteFile(dir / "out.abc", "existing");
  // Probing the upper-case name tells whether the file system folds case, which decides which
  // outcome is expected.
  const bool case_insensitive = std::filesystem::exists(dir / "OUT.ABC");
  const RunResult result = RunGroomIo({"write", "in.json", "OUT.ABC"}, dir.path());
  if (case_insensitive) {
    ExpectFailure(result, kExists);
    EXPECT_EQ(ListDirectory(dir.path()), (Names{"in.json", "out.abc"}));
  } else {
    ExpectSuccess(result);
    EXPECT_EQ(ListDirectory(dir.path()), (Names{"OUT.ABC", "in.json", "out.abc"}));
  }
  EXPECT_EQ(ReadFile(dir / "out.abc"), "existing");
}

// Names outside ASCII (two- to four-byte UTF-8) pass through the command line, the file
// system and back; the archive is the same as under an ASCII name.
TEST(Driver, NamesOutsideAsciiConvertBothWays) {
  TempDir dir;
  WriteFile(dir / "in.json", kGroom);
  ExpectSuccess(RunGroomIo({"write", "in.json", "out.abc"}, dir.path()));
  // PathFromUtf8 builds the native path from UTF-8, so this also works where native paths are not
  // UTF-8.
  WriteFile(dir / PathFromUtf8("\xC3\xA9.json"), kGroom);
  const std::string archive = "\xE4\xB8\xAD.abc";      // 中
  const std::string document = "\xF0\x9F\x98\x80.json";  // 😀
  ExpectSuccess(RunGroomIo({"write", "\xC3\xA9.json", archive}, dir.path()));
  ExpectSuccess(RunGroomIo({"read", archive, document}, dir.path()));
  // The archive written under a non-ASCII name must be byte for byte the same as the one written
  // under the ASCII name.
  EXPECT_EQ(ReadFile(dir / PathFromUtf8(archive)), ReadFile(dir / "out.abc"));
  ExpectSuccess(RunGroomIo({"read", "out.abc", "out.json"}, dir.path()));
  EXPECT_EQ(ReadFile(dir / PathFromUtf8(document)), ReadFile(dir / "out.json"));
  EXPECT_EQ(ListDirectory(dir.path()),
            (Names{"in.json", "out.abc", "out.json", "\xC3\xA9.json", archive, document}));
}

// Paths longer than the classic 260-character limit of Windows, in and out.
TEST(Driver, PathsLongerThan260Characters) {
  TempDir dir;
  const std::filesystem::path folder = dir / std::string(100, 'd') / std::string(100, 'e');
  std::filesystem::create_directories(folder);
  const std::filesystem::path archive = folder / (std::string(60, 'a') + ".abc");
  const std::filesystem::path document = folder / (std::string(60, 'j') + ".json");
  // Asserts that the native path really exceeds 260 characters, so the test cannot pass on short
  // paths.
  ASSERT_GT(archive.native().size(), 260u);
  WriteFile(dir / "in.json", kGroom);
  ExpectSuccess(RunGroomIo({"write", "in.json", Utf8(archive)}, dir.path()));
  ExpectSuccess(RunGroomIo({"read", Utf8(archive), Utf8(document)}, dir.path()));
  EXPECT_EQ(ListDirectory(folder), (Names{Utf8(archive.filename()), Utf8(document.filename())}));
  // A second write to the same long path must find it taken.
  ExpectFailure(RunGroomIo({"write", "in.json", Utf8(archive)}, dir.path()), kExists);
}

// The operation word is examined only after the path tests have passed.
TEST(Driver, UnknownOperationComesAfterThePathTests) {
  TempDir dir;
  WriteFile(dir / "in.json", "{}");
  // Case and trailing spaces matter: "WRITE" and "write " are both unknown words.
  ExpectFailure(RunGroomIo({"convert", "in.json", "out.abc"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"WRITE", "in.json", "out.abc"}, dir.path()), kUnknown);
  ExpectFailure(RunGroomIo({"write ", "in.json", "out.abc"}, dir.path()), kUnknown);
  // The missing input is never loaded, because the operation word is rejected first.
  ExpectFailure(RunGroomIo({"Read", "missing.abc", "out.json"}, dir.path()), kUnknown);
  // An equal-paths failure takes priority over the unknown word.
  ExpectFailure(RunGroomIo({"convert", "in.json", "in.json"}, dir.path()), kDiffer);
  WriteFile(dir / "out.abc", "x");
  // A taken destination also takes priority over the unknown word, and nothing is changed.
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
  // A missing file, a folder, and an empty path all give the missing-JSON message. A top-level
  // array and a leading UTF-8 byte order mark are both reported as malformed.
  const Case cases[] = {
      {{"write", "absent.json", "out.abc"}, kMissingJson},
      {{"write", "folder", "out.abc"}, kMissingJson},
      {{"write", "", "out.abc"}, kMissingJson},
      {{"write", "array.json", "out.abc"}, "Malformed groom JSON"},
      {{"write", "bom.json", "out.abc"}, "Malformed groom JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ExpectFailure(RunGroomIo(c.arguments, dir.path()), c.message);
  }
  // None of the failing writes leaves an output file.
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
    // The input is rewritten for each case in the same folder, so each check also shows that the
    // previous case left no output.
    WriteFile(dir / "in.json", c.document);
    ExpectFailure(RunGroomIo({"write", "in.json", "out.abc"}, dir.path()), c.message);
    // Validation failures happen before anything is written, so only the input remains.
    EXPECT_EQ(ListDirectory(dir.path()), Names{"in.json"});
  }
}

}  // namespace
