#pragma once
// Input admission: a regular file of at most 1 GiB, read as raw bytes. The file is opened
// first and everything is decided from the opened file, so a path that changes meanwhile
// cannot make the program read something it did not admit.

#include "platform/native_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace fileio {

inline constexpr std::uint64_t kMaxInputFileBytes = 1'073'741'824;

struct InputMessages {
  std::string missing;  // absent, not a regular file, or larger than kMaxInputFileBytes
  std::string open;     // the file cannot be opened for reading
};

struct AdmittedFile {
  platform::NativeFile file;  // open for reading, at its start
  std::uint64_t size = 0;     // the size at admission; no more than this is read
};

// Opens `path` and admits it. Throws messages.missing, messages.open, or the file-system
// error "status" when the path cannot be examined.
[[nodiscard]] AdmittedFile AdmitInputFile(const std::filesystem::path& path, const InputMessages& messages);

// The bytes of a file read whole. The buffer is not cleared before the file is read into it:
// every byte up to size() comes from the file.
class InputBytes {
 public:
  InputBytes(std::unique_ptr<char[]> data, std::size_t size) : data_(std::move(data)), size_(size) {}

  [[nodiscard]] const char* data() const { return data_.get(); }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

// Admits `path` and reads it whole; size() is the number of bytes read.
[[nodiscard]] InputBytes ReadAdmittedInput(const std::filesystem::path& path, const InputMessages& messages);

}  // namespace fileio
