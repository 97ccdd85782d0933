#include "fileio/input_file_buffer.h"

#include "platform/input_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace fileio {

std::size_t InputFileBuffer::ReadFromFile(char* data, std::size_t count) {
  std::size_t read = 0;
  // The stream turns an exception from its buffer into its bad state.
  if (const std::error_code error = platform::ReadUpTo(file_, data, count, read)) throw std::system_error(error);
  return read;
}

InputFileBuffer::int_type InputFileBuffer::underflow() {
  const std::size_t read = ReadFromFile(small_.data(), small_.size());
  setg(small_.data(), small_.data(), small_.data() + read);
  return read == 0 ? traits_type::eof() : traits_type::to_int_type(small_[0]);
}

std::streamsize InputFileBuffer::xsgetn(char* data, std::streamsize count) {
  // What the small buffer still holds comes first.
  const auto wanted = static_cast<std::size_t>(count);
  const std::size_t buffered = std::min(wanted, static_cast<std::size_t>(egptr() - gptr()));
  if (buffered > 0) {
    std::memcpy(data, gptr(), buffered);
    gbump(static_cast<int>(buffered));
  }
  return static_cast<std::streamsize>(buffered + ReadFromFile(data + buffered, wanted - buffered));
}

}  // namespace fileio
