#pragma once
// Staged output: content goes to a file without a name in the destination's folder where the
// platform offers one, otherwise to a temporary sibling of the destination, and only a
// complete, closed, error-free file that has reached stable storage is given the destination's
// name, never replacing what is there.

#include "fileio/output_file.h"
#include "platform/output_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

namespace fileio {

// What a staged output may do to what is at its destination: never replace it (the program's
// rule), or replace a file there once the output is complete (a directory is still refused).
enum class Existing { kKeep, kReplace };

class StagedOutput {
 public:
  // Tests the destination and its directory, opens the directory and names a free temporary
  // sibling ("<destination>.tmp_<steady clock nanoseconds>"; when that name is longer than the
  // directory allows, the destination's name is shortened to make room). Creates no file.
  // Precondition: `destination` is absolute. Throws "Destination exists; choose a new filename"
  // (with Existing::kReplace only for a folder there, as a FileError of kIsDirectory),
  // "Destination directory does not exist", "Temporary output collision" or a file-system error.
  static StagedOutput Prepare(const std::filesystem::path& destination, Existing existing = Existing::kKeep);

  // Prepare with a given clock reading in place of the steady clock's, so a collision can be
  // staged deliberately.
  static StagedOutput Prepare(const std::filesystem::path& destination, std::int64_t clock_nanoseconds,
                              Existing existing = Existing::kKeep);

  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // Discards the temporary file unless it was committed.
  ~StagedOutput();

  const std::filesystem::path& Destination() const { return destination_; }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // Creates the output file: without a name where the platform offers that (POSIX, a file
  // system with unnamed files, Existing::kKeep), so that nothing of it outlives the process
  // until the commit names it; otherwise the temporary file, exclusively, which a termination
  // request removes from then on. With Existing::kReplace it takes the permission bits of a
  // regular file at the destination. Returns nullptr, and the system's error in `error`, when it
  // cannot be created (an object that took the temporary name meanwhile is left alone). Throws
  // the file-system error "rename" before a temporary file is made in a folder whose names
  // cannot be removed (an append-only one), where it could neither be committed nor removed.
  std::unique_ptr<OutputFileBuffer> CreateTemporary(std::error_code& error);

  // Gives the output the destination's name without replacing an existing object; only a
  // dangling symbolic link there (which the destination test counts as free) is replaced, the
  // link itself and not its target, on POSIX in a folder that can be locked (on Windows, and in
  // a folder that may be written but not read, it counts as taken: platform/commit.h). From
  // then on a termination request no longer ends the process. Then makes the new name durable;
  // when that fails, the destination is removed again while it is still this file, and a link
  // it replaced is put back. Throws "Destination exists; choose a new filename", "Destination
  // directory does not exist" (the folder was removed meanwhile), the file-system error
  // "rename" (naming the temporary path, then the destination; only the destination for a
  // file without a name), or "flush" for the directory. What such a failure leaves that
  // cannot be taken back, LeftBehind tells.
  // With Existing::kReplace the temporary file replaces what is at the destination in one
  // step instead, and stays there when the flush fails (what it replaced is gone by then).
  // Precondition: the temporary file is complete, flushed and closed.
  void Commit();

  // Removes the temporary file if this object created it and it is still there under its
  // name; never throws.
  void Discard() noexcept;

  // After a failed Commit or Discard, what stays that this object could not take back:
  // "; left behind: " and each such path in double quotes with what it is ("this run's
  // output", "what was at the destination"), separated by ", "; empty when nothing stays.
  [[nodiscard]] std::string LeftBehind() const;

 private:
  StagedOutput(std::filesystem::path destination, std::filesystem::path temporary_name,
               platform::OutputFolder folder, Existing existing);
  // A file-system error of the commit, naming the paths it concerns ("Destination directory
  // does not exist" once the folder is gone).
  [[noreturn]] void ThrowCommitError(std::string_view operation, std::error_code error, bool named) const;

  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  std::filesystem::path destination_name_;  // the names inside folder_
  std::filesystem::path temporary_name_;
  platform::OutputFolder folder_;
  platform::NativeFile held_;  // the output file, kept open for its commit and flush
  std::optional<platform::FileIdentity> unnamed_;  // the output while it has no name
  std::optional<platform::FileIdentity> created_;  // the temporary file while it is ours
  Existing existing_;
  // What a failure left that could not be taken back.
  bool output_at_destination_ = false;
  bool output_at_temporary_ = false;
  bool displaced_to_temporary_ = false;
};

struct OutputMessages {
  std::string create;  // the temporary file cannot be created
  std::string write;   // the stream failed by the time it was closed
};

// The whole writing protocol: Prepare, create the output file, let `write_content` fill the
// stream, close it (flushing it to storage) and test it, Commit; on any failure after Prepare
// the stream is closed, the temporary file discarded and the same error continues, unless
// something stays that cannot be taken back: the error's message then continues with
// LeftBehind's text (a FileError of the same condition). The stream supports tellp/seekp.
// Precondition: `destination` is absolute.
void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content, Existing existing = Existing::kKeep);

}  // namespace fileio
