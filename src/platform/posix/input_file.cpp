/*
 * Opens an input file by path, reports whether the open file is regular and how large it is, and
 * reads from it into a caller's buffer. OpenForReading supplies the NativeFile that the other two
 * calls take, and every call returns errno as an error code.
 */
#include "platform/input_file.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using posix::Descriptor;
using posix::LastError;
using posix::RetryOnInterrupt;

std::error_code OpenForReading(const std::filesystem::path& path, NativeFile& file) {
  // O_NONBLOCK: opening a FIFO or a terminal returns at once instead of waiting for a peer.
  const int descriptor = RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (descriptor < 0) return LastError();
  file = NativeFile(descriptor);
  return {};
}

std::error_code QueryOpenedFile(const NativeFile& file, OpenedFileFacts& facts) {
  struct stat status {};
  if (::fstat(Descriptor(file), &status) != 0) return LastError();
  facts.is_regular = S_ISREG(status.st_mode);
  facts.size = static_cast<std::uint64_t>(status.st_size);
  return {};
}

// Reads until count bytes have arrived or a read returns zero at end of file, so read falls short
// of count only at the end. On an error, read still holds the bytes that came before it. Because
// the file was opened non-blocking, an empty pipe gives EAGAIN as an error.
std::error_code ReadUpTo(const NativeFile& file, char* data, std::size_t count, std::size_t& read) {
  read = 0;
  while (read < count) {
    const ssize_t result = RetryOnInterrupt([&] { return ::read(Descriptor(file), data + read, count - read); });
    if (result < 0) return LastError();
    if (result == 0) break;
    read += static_cast<std::size_t>(result);
  }
  return {};
}

}  // namespace platform
