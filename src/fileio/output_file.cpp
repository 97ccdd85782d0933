/*
 * Collects stream output in a 1 MiB buffer and passes it to the platform file in whole chunks; a
 * write at least as large as the buffer skips it. One failed write sets a sticky flag, after which
 * later writes are skipped but still reported as failed. Every 8 MiB written starts a background
 * flush to storage. Close must come last: it drains, checks the flag, flushes to storage and
 * closes the file.
 */
#include "fileio/output_file.h"

#include <cstring>

namespace fileio {

std::unique_ptr<OutputFileBuffer> OutputFileBuffer::CreateExclusive(const platform::OutputFolder& folder,
                                                                    const std::filesystem::path& name,
                                                                    platform::FileIdentity& identity,
                                                                    platform::NativeFile& held,
                                                                    std::error_code& error) {
  // The buffer is allocated before the file exists, so a failed allocation leaves nothing behind.
  std::unique_ptr<OutputFileBuffer> buffer(new OutputFileBuffer(platform::NativeFile()));
  error = platform::CreateExclusive(folder, name, buffer->file_, identity);
  if (error) return nullptr;
  // Without a held handle the commit still succeeds wherever the folder can be flushed itself.
  if (platform::HoldForCommit(buffer->file_, held)) held = platform::NativeFile();
  return buffer;
}

std::unique_ptr<OutputFileBuffer> OutputFileBuffer::CreateUnnamed(const platform::OutputFolder& folder,
                                                                  platform::FileIdentity& identity,
                                                                  platform::NativeFile& held) {
  std::unique_ptr<OutputFileBuffer> buffer(new OutputFileBuffer(platform::NativeFile()));
  // Either failure returns nullptr. The buffer then goes with the file it may have created, which
  // the destructor closes.
  if (platform::CreateUnnamed(folder, buffer->file_, identity) || platform::HoldForCommit(buffer->file_, held)) {
    return nullptr;
  }
  return buffer;
}

void OutputFileBuffer::TakePermissionsOf(const platform::OutputFolder& folder, const std::filesystem::path& name) {
  platform::TakePermissionsOf(folder, name, file_);
}

OutputFileBuffer::OutputFileBuffer(platform::NativeFile file) : file_(std::move(file)), buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputFileBuffer::Close() {
  // The order matters: draining first sends the buffered bytes to the file. Short-circuiting then
  // skips the flush to storage once any write has failed.
  bool ok = Drain() && !failed_ && !platform::FlushToStorage(file_);
  // The file is closed even when an earlier step failed, so the handle is released in every case.
  if (file_.Close()) ok = false;
  return ok;
}

bool OutputFileBuffer::WriteAll(const char* data, std::size_t count) {
  // After a failure no further bytes are written, so a file with a gap is never completed.
  if (!failed_ && platform::WriteAll(file_, data, count)) failed_ = true;
  unflushed_ += count;
  // Example: each full 1 MiB drain adds 1 MiB. After the eighth, unflushed_ reaches 8 MiB, a flush
  // is started and the count restarts at zero.
  if (unflushed_ >= kFlushStartBytes && !failed_) {
    platform::StartFlushToStorage(file_);
    unflushed_ = 0;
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
  // Called when the buffer is full. Draining empties it, so the character always fits afterwards.
  // An eof argument only drains.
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
  // Example: with 100 bytes of room, a 200-byte write drains and then fits in the emptied 1 MiB
  // buffer. A 2 MiB write drains and goes straight to the file.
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
  // Draining first makes the file position count every byte written so far, which tellp relies on.
  // Only output positioning is supported.
  if (!(which & std::ios_base::out) || !Drain()) return failure;
  const platform::SeekOrigin origin = direction == std::ios_base::beg   ? platform::SeekOrigin::begin
                                      : direction == std::ios_base::cur ? platform::SeekOrigin::current
                                                                        : platform::SeekOrigin::end;
  std::int64_t position = 0;
  if (platform::Seek(file_, offset, origin, position)) return failure;
  return pos_type(off_type(position));
}

OutputFileBuffer::pos_type OutputFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  // An absolute position is an offset from the file's start.
  return seekoff(off_type(position), std::ios_base::beg, which);
}

}  // namespace fileio
