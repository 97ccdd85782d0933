#pragma once
// Staged output: content goes to a temporary sibling of the destination, and only a
// complete, closed, error-free file is moved onto the destination, never replacing one.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace fileio {

class StagedOutput {
 public:
  // Tests the destination and its directory and names a free temporary sibling
  // ("<destination>.tmp_<steady clock nanoseconds>"). Creates no file.
  static StagedOutput Prepare(const std::filesystem::path& destination);

  const std::filesystem::path& Destination() const { return destination_; }
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // Moves the temporary file onto the destination without replacing an existing one.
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
// Prepare, close the stream, Discard, and rethrow the same error.
void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content);

}  // namespace fileio
