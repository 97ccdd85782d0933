// Staging behaviour that rests on POSIX features: symbolic links, the file size limit and the
// system's own error texts.

#include "fileio/staged_output_support.h"

#include "fileio/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fileio {
namespace {

using namespace staged_output_test;

TEST(StagedOutputPrepare, LinksAtTheDestination) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "file", dir / "link_to_file");
  std::filesystem::create_symlink(dir / "folder", dir / "link_to_folder");
  for (const char* name : {"link_to_file", "link_to_folder"}) {
    EXPECT_EQ(PrepareMessage(dir / name), kExists) << name;
  }
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  EXPECT_EQ(PrepareMessage(dir / "dangling"), "") << "a link to nothing counts as free";
}

TEST(StagedOutputPrepare, DanglingLinkIsNoDestinationDirectory) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  EXPECT_EQ(PrepareMessage(dir / "dangling" / "out.json"), kNoDirectory);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"dangling"}) << "no directory is created";
}

TEST(StagedOutputPrepare, FailedQueriesAreFileSystemErrors) {
  TempDir dir;
  std::filesystem::create_symlink("loop_b", dir / "loop_a");
  std::filesystem::create_symlink("loop_a", dir / "loop_b");
  const std::filesystem::path loop = dir / "loop_a";
  EXPECT_EQ(PrepareMessage(loop), "exists: Too many levels of symbolic links: \"" + loop.string() + "\"");
  EXPECT_EQ(PrepareMessage(loop / "out.json"),
            "exists: Too many levels of symbolic links: \"" + (loop / "out.json").string() + "\"");
}

TEST(StagedOutputCommit, RenameFailureGivesTheSystemText) {
  TempDir dir;
  StagedOutput staged = StagedOutput::Prepare(dir / "out.json", 5);
  EXPECT_EQ(MessageOf([&] { staged.Commit(); }), "rename: No such file or directory: \"" +
                                                      (dir / "out.json.tmp_5").string() + "\", \"" +
                                                      (dir / "out.json").string() + "\"");
}

// A write refused by the system (here the file size limit) surfaces as the writing message.
TEST(WriteStagedFile, RefusedWriteIsAWritingFailure) {
  struct FileSizeLimit {
    FileSizeLimit() {
      ::getrlimit(RLIMIT_FSIZE, &saved);
      previous_handler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit limited = saved;
      limited.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
      ::setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous_handler);
    }
    rlimit saved{};
    void (*previous_handler)(int) = nullptr;
  };
  TempDir dir;
  for (const std::size_t size : {std::size_t{10000}, std::size_t{3} << 20}) {  // at close; during writing
    std::string message;
    {
      FileSizeLimit limit;
      message = MessageOf([&] { WriteText(dir / "out.json", std::string(size, 'x')); });
    }
    EXPECT_EQ(message, "failed writing") << size;
    EXPECT_EQ(ListDirectory(dir.path()), Names{}) << size;
  }
}

TEST(WriteStagedFile, DanglingLinkAtTheDestinationIsReplacedNotFollowed) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "target", dir / "out.json");
  WriteText(dir / "out.json", "content");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "out.json"));
  EXPECT_EQ(ReadFile(dir / "out.json"), "content");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

// The folder's commit lock held through another descriptor of the folder, as by a run of
// another process that was stopped while it held it: the commit onto a dangling link waits for
// it a few seconds at most and then counts the link as taken. A caller that installs no
// termination handling (the Python module) relies on the wait ending by itself.
TEST(WriteStagedFile, LockHeldElsewhereIsWaitedForAWhileOnly) {
  TempDir dir;
  std::filesystem::create_symlink("nowhere", dir / "out.json");
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  EXPECT_EQ(MessageOf([&] { WriteText(dir / "out.json", "content"); }), kExists);
  ::close(folder);
  EXPECT_EQ(std::filesystem::read_symlink(dir / "out.json"), "nowhere");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(OutputFileBuffer, NeverFollowsALinkAlreadyThere) {
  TempDir dir;
  platform::OutputFolder folder;
  ASSERT_FALSE(platform::OpenOutputFolder(dir.path(), folder));
  platform::FileIdentity identity;
  platform::NativeFile held;
  std::error_code error;
  std::filesystem::create_symlink(dir / "victim", dir / "planted");
  EXPECT_EQ(OutputFileBuffer::CreateExclusive(folder, "planted", identity, held, error), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
}

}  // namespace
}  // namespace fileio
