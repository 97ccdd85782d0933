/*
 * Checks the staged write. Prepare picks a temporary name beside the destination and refuses a
 * destination that is taken, a missing directory, or a temporary name that is taken, in each case
 * creating nothing. CreateTemporary makes the file, Commit renames it onto the destination, and
 * Discard removes it only while it is still the file that was created. WriteStagedFile runs these
 * steps in order, so most tests also check that a failure at any step leaves the directory as it
 * was. The last test checks that OutputFileBuffer::CreateExclusive never opens a name that is
 * already present.
 */
#include "fileio/staged_output_support.h"

#include "fileio/output_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

namespace fileio {
namespace {

using namespace staged_output_test;

// With no number given, the suffix comes from the clock. The regex allows a minus sign but no
// leading zero. The fixed numbers 42 and -7 show the name is the destination's filename, then
// ".tmp_", then the number in decimal.
TEST(StagedOutputPrepare, TemporaryPathIsASiblingNamedAfterTheClock) {
  TempDir dir;
  const StagedOutput staged = StagedOutput::Prepare(dir / "out.json");
  EXPECT_EQ(staged.Destination(), dir / "out.json");
  const std::string temporary = staged.TemporaryPath().filename().string();
  EXPECT_TRUE(std::regex_match(temporary, std::regex("out\\.json\\.tmp_-?[1-9][0-9]*"))) << temporary;
  EXPECT_EQ(staged.TemporaryPath().parent_path(), dir.path());
  EXPECT_EQ(StagedOutput::Prepare(dir / "a.abc", 42).TemporaryPath(), dir / "a.abc.tmp_42");
  EXPECT_EQ(StagedOutput::Prepare(dir / "a.abc", -7).TemporaryPath(), dir / "a.abc.tmp_-7");
  EXPECT_EQ(ListDirectory(dir.path()), Names{}) << "Prepare creates no file";
}

// Prepare treats both a regular file and a directory as taken, so it never stages over either.
TEST(StagedOutputPrepare, AnythingAtTheDestinationExists) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  for (const char* name : {"file", "folder"}) EXPECT_EQ(PrepareMessage(dir / name), kExists) << name;
}

TEST(StagedOutputPrepare, DestinationDirectoryMustExist) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  for (const std::filesystem::path& destination :
       {dir / "missing" / "out.json", dir / "file" / "out.json", std::filesystem::path()}) {
    // A missing parent, a parent that is a regular file and an empty path all report the same
    // message.
    EXPECT_EQ(PrepareMessage(destination), kNoDirectory) << destination;
  }
  EXPECT_EQ(ListDirectory(dir.path()), Names{"file"}) << "no directory is created";
}

// The TempDir's unique name is reused under the root folder, and the assert guards against that
// name already being there. Prepare creates nothing, so the check leaves nothing behind in the
// root.
TEST(StagedOutputPrepare, DestinationInTheRootDirectoryIsStagedThere) {
  TempDir dir;  // its unique name, used in the root folder
  const std::filesystem::path root = dir.path().root_path();
  const std::filesystem::path destination = root / dir.path().filename();
  ASSERT_FALSE(std::filesystem::exists(destination));
  const StagedOutput staged = StagedOutput::Prepare(destination);
  EXPECT_EQ(staged.TemporaryPath().parent_path(), root);
}

TEST(StagedOutputPrepare, TemporaryCollisionIsReportedAndLeftAlone) {
  TempDir dir;
  WriteFile(dir / "out.json.tmp_42", "someone else's");
  // A file already at the temporary name makes Prepare fail rather than reuse it, and the next
  // check shows its content survives. A directory at that name is refused the same way.
  EXPECT_EQ(MessageOf([&] { StagedOutput::Prepare(dir / "out.json", 42); }), "Temporary output collision");
  EXPECT_EQ(ReadFile(dir / "out.json.tmp_42"), "someone else's");
  std::filesystem::create_directory(dir / "out.abc.tmp_43");
  EXPECT_EQ(MessageOf([&] { StagedOutput::Prepare(dir / "out.abc", 43); }), "Temporary output collision");
}

// The system's text differs by platform (the exact POSIX one is tested apart); it stands
// between the operation and both paths.
TEST(StagedOutputCommit, RenameFailureNamesBothPaths) {
  TempDir dir;
  StagedOutput staged = StagedOutput::Prepare(dir / "out.json", 5);
  // CreateTemporary was never called, so nothing is at the temporary path and the rename has to
  // fail.
  const std::string message = MessageOf([&] { staged.Commit(); });
  const std::string paths =
      ": \"" + test_support::Utf8(dir / "out.json.tmp_5") + "\", \"" + test_support::Utf8(dir / "out.json") + "\"";
  EXPECT_TRUE(message.starts_with("rename: ")) << message;
  EXPECT_TRUE(message.ends_with(paths)) << message;
  // The message must be longer than its prefix plus the paths, so the system's text between them
  // is not empty.
  EXPECT_GT(message.size(), std::string("rename: ").size() + paths.size()) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST(StagedOutputDiscard, RemovesOnlyTheTemporaryFileItCreated) {
  TempDir dir;
  {
    StagedOutput staged = StagedOutput::Prepare(dir / "out.json", 9);
    std::error_code error;
    // Discard does nothing before a file is created. It also keeps an unrelated file that later
    // appears at the temporary name; only the file CreateTemporary made is removed.
    staged.Discard();  // nothing there yet
    WriteFile(staged.TemporaryPath(), "not ours");
    staged.Discard();
    EXPECT_EQ(ReadFile(staged.TemporaryPath()), "not ours");
    std::filesystem::remove(staged.TemporaryPath());

    ASSERT_NE(staged.CreateTemporary(error), nullptr);
    staged.Discard();
    EXPECT_EQ(ListDirectory(dir.path()), Names{});

    // A file moved onto the temporary name after creation is not the one that was created.
    ASSERT_NE(staged.CreateTemporary(error), nullptr);
    WriteFile(dir / "other", "moved in");
    // The rename replaces the created file with a different one, so the discard at the end of the
    // scope must keep it, as the check after the block shows.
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
  // The content's own exception reaches the caller unchanged instead of the writing-failure text,
  // and the partly written temporary is still removed.
  EXPECT_EQ(message, "Mixed vector extent");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(WriteStagedFile, FailedStreamIsAWritingFailure) {
  TempDir dir;
  const std::string message = MessageOf([&] {
    // Setting badbit throws nothing, yet WriteStagedFile reports it with the caller's
    // writing-failure text and removes the temporary.
    WriteStagedFile(dir / "out.abc", kMessages, [](std::ostream& out) { out.setstate(std::ios::badbit); });
  });
  EXPECT_EQ(message, "failed writing");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

TEST(WriteStagedFile, DestinationThatAppearsBeforeCommitIsNotReplaced) {
  TempDir dir;
  const std::string message = MessageOf([&] {
    WriteStagedFile(dir / "out.json", kMessages, [&](std::ostream& out) {
      out << "ours";
      // The destination appears while the content is being written, so the commit must refuse it:
      // the error is kExists, the other file keeps its text, and our temporary is gone.
      WriteFile(dir / "out.json", "theirs");
    });
  });
  EXPECT_EQ(message, kExists);
  EXPECT_EQ(ReadFile(dir / "out.json"), "theirs");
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
  TempDir dir;
  // Creation fails here before any content is written; the caller's creation text is reported and
  // no file is left.
  const std::filesystem::path destination = test_support::UncreatableDestination(dir.path());
  EXPECT_EQ(MessageOf([&] { WriteText(destination, "y"); }), "cannot create");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
}

// The stream must support seeking. tellp is 6 after "HEADER" and 6 + 3,145,728 after the payload.
// Seeking to 0 overwrites the header in place, and seeking back to the end appends "END", so the
// file reads "header" + payload + "END".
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
  // A false result from OpenOutputFolder is what this test takes to mean the folder opened.
  ASSERT_FALSE(platform::OpenOutputFolder(dir.path(), folder));
  platform::FileIdentity identity;
  platform::NativeFile held;
  std::error_code error;
  WriteFile(dir / "existing", "keep");
  // Exclusive creation returns null for a name already present and leaves that file's content as
  // it was.
  EXPECT_EQ(OutputFileBuffer::CreateExclusive(folder, "existing", identity, held, error), nullptr);
  EXPECT_EQ(ReadFile(dir / "existing"), "keep");
}

}  // namespace
}  // namespace fileio
