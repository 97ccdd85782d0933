#include "fileio/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

std::unique_ptr<OutputFileBuffer> OutputFileBuffer::CreateExclusive(const std::filesystem::path& path) {
  // The buffer is allocated before the file exists, so a failed allocation leaves nothing open.
  std::unique_ptr<OutputFileBuffer> file(new OutputFileBuffer());
  file->descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file->descriptor_ < 0) return nullptr;
  return file;
}

OutputFileBuffer::OutputFileBuffer() : buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputFileBuffer::~OutputFileBuffer() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool OutputFileBuffer::Close() {
  bool ok = Drain() && !failed_;
  if (::close(descriptor_) != 0) ok = false;
  descriptor_ = -1;
  return ok;
}

bool OutputFileBuffer::WriteAll(const char* data, std::size_t count) {
  while (count > 0 && !failed_) {
    const ssize_t written = ::write(descriptor_, data, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    data += written;
    count -= static_cast<std::size_t>(written);
  }
  return !failed_;
}

// Writes the buffered bytes and empties the buffer.
bool OutputFileBuffer::Drain() {
  const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize OutputFileBuffer::xsputn(const char* data, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (size > room) {
    if (!Drain()) return 0;
    // A chunk at least as large as the buffer goes straight to the file.
    if (size >= buffer_.size()) return WriteAll(data, size) ? count : 0;
  }
  std::memcpy(pptr(), data, size);
  pbump(static_cast<int>(size));
  return count;
}

int OutputFileBuffer::sync() { return Drain() ? 0 : -1; }

OutputFileBuffer::pos_type OutputFileBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                     std::ios_base::openmode which) {
  const pos_type failure(off_type(-1));
  if (!(which & std::ios_base::out) || !Drain()) return failure;
  const int whence = direction == std::ios_base::beg   ? SEEK_SET
                     : direction == std::ios_base::cur ? SEEK_CUR
                                                       : SEEK_END;
  const off_t position = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
  return position < 0 ? failure : pos_type(off_type(position));
}

OutputFileBuffer::pos_type OutputFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

}  // namespace fileio
