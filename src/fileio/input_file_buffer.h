#pragma once
// A read-only stream buffer over an opened file: large reads go straight into the caller's
// memory, small ones through a small buffer. A failed read makes the stream bad.

#include "platform/native_file.h"

#include <array>
#include <streambuf>

namespace fileio {

class InputFileBuffer final : public std::streambuf {
 public:
  // Precondition: `file` is open for reading and outlives this buffer.
  explicit InputFileBuffer(const platform::NativeFile& file) : file_(file) {}
  InputFileBuffer(const InputFileBuffer&) = delete;
  InputFileBuffer& operator=(const InputFileBuffer&) = delete;

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* data, std::streamsize count) override;

 private:
  // Reads until `count` bytes or the end; throws std::system_error on a failed read.
  std::size_t ReadFromFile(char* data, std::size_t count);

  const platform::NativeFile& file_;
  std::array<char, 4096> small_{};
};

}  // namespace fileio
