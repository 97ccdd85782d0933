// Driver behaviour that rests on POSIX features: symbolic links, and a current directory that
// has been removed (Windows does not remove a folder that is a process's current directory).

#include "app/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::ExpectFailure;
using test_support::ListDirectory;
using test_support::RunGroomIo;
using test_support::RunResult;
using test_support::TempDir;
using test_support::WriteFile;

TEST(Driver, LinkAtTheDestinationIsRefused) {
  TempDir dir;
  WriteFile(dir / "in.json", "{}");
  WriteFile(dir / "out.abc", "existing");
  std::filesystem::create_symlink(dir / "out.abc", dir / "link");
  ExpectFailure(RunGroomIo({"write", "in.json", "link"}, dir.path()), "Destination exists; choose a new filename");
  ExpectFailure(RunGroomIo({"read", "in.json", "link"}, dir.path()), "Destination exists; choose a new filename");
  EXPECT_EQ(ListDirectory(dir.path()), (std::vector<std::string>{"in.json", "link", "out.abc"}));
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
