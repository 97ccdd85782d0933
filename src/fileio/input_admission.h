#pragma once
// Input admission: a regular file of at most 1 GiB, read as raw bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace fileio {

inline constexpr std::uint64_t kMaxInputFileBytes = 1'073'741'824;

struct InputMessages {
  std::string missing;  // absent, not a regular file, or larger than kMaxInputFileBytes
  std::string open;     // the file cannot be opened for reading
};

// Opens `path` for binary reading after the admission tests.
std::ifstream AdmitInputFile(const std::filesystem::path& path, const InputMessages& messages);

struct AdmittedFile {
  std::ifstream stream;
  std::uint64_t size = 0;  // the size tested at admission; no more than this is read
};

// AdmitInputFile with the admitted size.
AdmittedFile AdmitSizedInputFile(const std::filesystem::path& path, const InputMessages& messages);

// The bytes of a file read whole, followed by one NUL byte that is not part of the content.
// The buffer is not cleared before the file is read into it: every byte up to size() comes
// from the file.
class InputBytes {
 public:
  InputBytes(std::unique_ptr<char[]> data, std::size_t size) : data_(std::move(data)), size_(size) {}

  const char* data() const { return data_.get(); }
  const char* c_str() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

// Admits `path` and reads it whole; size() is the number of bytes read.
InputBytes ReadAdmittedInput(const std::filesystem::path& path, const InputMessages& messages);

}  // namespace fileio
