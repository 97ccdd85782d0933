#pragma once
// Staged output: content goes to a temporary sibling of the destination, and only a
// complete, closed, error-free file is moved onto the destination, never replacing one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace fileio {

class StagedOutput {
 public:
  // Tests the destination and its directory and names a free temporary sibling
  // ("<destination>.tmp_<steady clock nanoseconds>"). Creates no file.
  // Precondition: `destination` is absolute. Throws "Destination exists; choose a new filename",
  // "Destination directory does not exist", "Temporary output collision" or a file-system error.
  static StagedOutput Prepare(const std::filesystem::path& destination);

  // Prepare with a given clock reading in place of the steady clock's (the temporary name is
  // "<destination>.tmp_<clock_nanoseconds>"), so a collision can be staged deliberately.
  static StagedOutput Prepare(const std::filesystem::path& destination, std::int64_t clock_nanoseconds);

  const std::filesystem::path& Destination() const { return destination_; }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // Moves the temporary file onto the destination without replacing an existing one; only a
  // dangling symbolic link there (which the destination test counts as free) is replaced, the
  // link itself and not its target. Throws "Destination exists; choose a new filename" or the
  // file-system error "rename". Precondition: the temporary file is complete and closed.
  void Commit();

  // Removes the temporary file if there is one; never throws.
  void Discard() noexcept;

 private:
  StagedOutput(std::filesystem::path destination, std::filesystem::path temporary);
  std::filesystem::path destination_;
  std::filesystem::path temporary_;
};

struct OutputMessages {
  std::string create;  // the temporary file cannot be created
  std::string write;   // the stream failed by the time it was closed
};

// The whole writing protocol: Prepare, create the temporary file exclusively, let
// `write_content` fill the stream, close and test it, Commit; on any failure after
// Prepare, close the stream, Discard, and rethrow the same error. The stream supports
// tellp/seekp. An object that took the temporary name after Prepare is left alone: the
// creation then fails with messages.create and nothing is removed.
// Precondition: `destination` is absolute.
void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content);

}  // namespace fileio
