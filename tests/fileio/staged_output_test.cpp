#include "fileio/staged_output.h"

#include "app/test_support.h"
#include "fileio/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fileio {
namespace {

using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::MessageOf;
using test_support::TempDir;
using test_support::WriteFile;
using Names = std::vector<std::string>;

const OutputMessages kMessages{"cannot create", "failed writing"};
constexpr const char* kExists = "Destination exists; choose a new filename";
constexpr const char* kNoDirectory = "Destination directory does not exist";


std::string PrepareMessage(const std::filesystem::path& destination) {
  return MessageOf([&] { StagedOutput::Prepare(destination); });
}

void WriteText(const std::filesystem::path& destination, const std::string& text) {
  WriteStagedFile(destination, kMessages, [&](std::ostream& out) { out << text; });
}

TEST(StagedOutputPrepare, TemporaryPathIsASiblingNamedAfterTheClock) {
  TempDir dir;
  const StagedOutput staged = StagedOutput::Prepare(dir / "out.json");
  EXPECT_EQ(staged.Destination(), dir / "out.json");
  const std::string temporary = staged.TemporaryPath().string();
  EXPECT_TRUE(std::regex_match(temporary, std::regex(".*/out\\.json\\.tmp_-?[1-9][0-9]*"))) << temporary;
  EXPECT_EQ(staged.TemporaryPath().parent_path(), dir.path());
  EXPECT_EQ(StagedOutput::Prepare(dir / "a.abc", 42).TemporaryPath(), dir / "a.abc.tmp_42");
  EXPECT_EQ(StagedOutput::Prepare(dir / "a.abc", -7).TemporaryPath(), dir / "a.abc.tmp_-7");
  EXPECT_EQ(ListDirectory(dir.path()), Names{}) << "Prepare creates no file";
}

TEST(StagedOutputPrepare, AnythingAtTheDestinationExists) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "file", dir / "link_to_file");
  std::filesystem::create_symlink(dir / "folder", dir / "link_to_folder");
  for (const char* name : {"file", "folder", "link_to_file", "link_to_folder"}) {
    EXPECT_EQ(PrepareMessage(dir / name), kExists) << name;
  }
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  EXPECT_EQ(PrepareMessage(dir / "dangling"), "") << "a link to nothing counts as free";
}

TEST(StagedOutputPrepare, DestinationDirectoryMustExist) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  for (const std::filesystem::path& destination :
       {dir / "missing" / "out.json", dir / "file" / "out.json", dir / "dangling" / "out.json",
        std::filesystem::path()}) {
    EXPECT_EQ(PrepareMessage(destination), kNoDirectory) << destination;
  }
  EXPECT_EQ(ListDirectory(dir.path()), (Names{"dangling", "file"})) << "no directory is created";
}

TEST(StagedOutputPrepare, DestinationInTheRootDirectoryIsStagedThere) {
  const std::filesystem::path destination = "/miravel_staging_probe_" + std::to_string(::getpid());
  ASSERT_FALSE(std::filesystem::exists(destination));
  const StagedOutput staged = StagedOutput::Prepare(destination);
  EXPECT_EQ(staged.TemporaryPath().parent_path(), "/");
}

TEST(StagedOutputPrepare, TemporaryCollisionIsReportedAndLeftAlone) {
  TempDir dir;
  WriteFile(dir / "out.json.tmp_42", "someone else's");
  EXPECT_EQ(MessageOf([&] { StagedOutput::Prepare(dir / "out.json", 42); }), "Temporary output collision");
  EXPECT_EQ(ReadFile(dir / "out.json.tmp_42"), "someone else's");
  std::filesystem::create_directory(dir / "out.abc.tmp_43");
  EXPECT_EQ(MessageOf([&] { StagedOutput::Prepare(dir / "out.abc", 43); }), "Temporary output collision");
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

TEST(StagedOutputCommit, RenameFailureNamesBothPaths) {
  TempDir dir;
  StagedOutput staged = StagedOutput::Prepare(dir / "out.json", 5);
  EXPECT_EQ(MessageOf([&] { staged.Commit(); }), "rename: No such file or directory: \"" +
                                                      (dir / "out.json.tmp_5").string() + "\", \"" +
                                                      (dir / "out.json").string() + "\"");
}

TEST(StagedOutputDiscard, RemovesOnlyTheTemporaryFileItCreated) {
  TempDir dir;
  {
    StagedOutput staged = StagedOutput::Prepare(dir / "out.json", 9);
    staged.Discard();  // nothing there yet
    WriteFile(staged.TemporaryPath(), "not ours");
    staged.Discard();
    EXPECT_EQ(ReadFile(staged.TemporaryPath()), "not ours");
    std::filesystem::remove(staged.TemporaryPath());

    ASSERT_NE(staged.CreateTemporary(), nullptr);
    staged.Discard();
    EXPECT_EQ(ListDirectory(dir.path()), Names{});

    // A file moved onto the temporary name after creation is not the one that was created.
    ASSERT_NE(staged.CreateTemporary(), nullptr);
    WriteFile(dir / "other", "moved in");
    std::filesystem::rename(dir / "other", staged.TemporaryPath());
  }  // leaving the scope discards
  EXPECT_EQ(ReadFile(dir / "out.json.tmp_9"), "moved in");
}

TEST(WriteStagedFile, SuccessLeavesOnlyTheDestination) {
  TempDir dir;
  WriteText(dir / "out.json", "content");
  EXPECT_EQ(ReadFile(dir / "out.json"), "content");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(WriteStagedFile, ContentFailureLeavesNothingAndKeepsTheError) {
  TempDir dir;
  const std::string message = MessageOf([&] {
    WriteStagedFile(dir / "out.abc", kMessages, [](std::ostream& out) {
      out << std::string(3 << 20, 'x');  // several buffers already on disk
      throw std::runtime_error("Mixed vector extent");
    });
  });
  EXPECT_EQ(message, "Mixed vector extent");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(WriteStagedFile, FailedStreamIsAWritingFailure) {
  TempDir dir;
  const std::string message = MessageOf([&] {
    WriteStagedFile(dir / "out.abc", kMessages, [](std::ostream& out) { out.setstate(std::ios::badbit); });
  });
  EXPECT_EQ(message, "failed writing");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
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

TEST(WriteStagedFile, DestinationThatAppearsBeforeCommitIsNotReplaced) {
  TempDir dir;
  const std::string message = MessageOf([&] {
    WriteStagedFile(dir / "out.json", kMessages, [&](std::ostream& out) {
      out << "ours";
      WriteFile(dir / "out.json", "theirs");
    });
  });
  EXPECT_EQ(message, kExists);
  EXPECT_EQ(ReadFile(dir / "out.json"), "theirs");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(WriteStagedFile, DanglingLinkAtTheDestinationIsReplacedNotFollowed) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "target", dir / "out.json");
  WriteText(dir / "out.json", "content");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "out.json"));
  EXPECT_EQ(ReadFile(dir / "out.json"), "content");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(WriteStagedFile, StagingFailuresCreateNothing) {
  TempDir dir;
  WriteFile(dir / "taken", "x");
  EXPECT_EQ(MessageOf([&] { WriteText(dir / "taken", "y"); }), kExists);
  EXPECT_EQ(MessageOf([&] { WriteText(dir / "missing" / "out.json", "y"); }), kNoDirectory);
  EXPECT_EQ(ListDirectory(dir.path()), Names{"taken"});
  EXPECT_EQ(ReadFile(dir / "taken"), "x");
}

TEST(WriteStagedFile, UncreatableTemporaryFileIsACreationFailure) {
  // /proc is a directory in which no file can be created.
  EXPECT_EQ(MessageOf([&] { WriteText("/proc/miravel_staged_output_test", "y"); }), "cannot create");
}

TEST(WriteStagedFile, StreamSupportsSeekingBackToPatch) {
  TempDir dir;
  const std::string payload(3 << 20, 'p');
  WriteStagedFile(dir / "out.abc", kMessages, [&](std::ostream& out) {
    out << "HEADER";
    EXPECT_EQ(out.tellp(), 6);
    out << payload;
    const std::streampos end = out.tellp();
    EXPECT_EQ(end, static_cast<std::streamoff>(6 + payload.size()));
    out.seekp(0);
    out << "header";
    out.seekp(end);
    out << "END";
  });
  EXPECT_EQ(ReadFile(dir / "out.abc"), "header" + payload + "END");
}

TEST(OutputFileBuffer, NeverOpensWhatIsAlreadyThere) {
  TempDir dir;
  platform::OutputFolder folder;
  ASSERT_FALSE(platform::OpenOutputFolder(dir.path(), folder));
  platform::FileIdentity identity;
  std::filesystem::create_symlink(dir / "victim", dir / "planted");
  EXPECT_EQ(OutputFileBuffer::CreateExclusive(folder, "planted", identity), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
  WriteFile(dir / "existing", "keep");
  EXPECT_EQ(OutputFileBuffer::CreateExclusive(folder, "existing", identity), nullptr);
  EXPECT_EQ(ReadFile(dir / "existing"), "keep");
}

}  // namespace
}  // namespace fileio
