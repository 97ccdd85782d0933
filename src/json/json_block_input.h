#pragma once
// A RapidJSON input stream over an opened file read in large blocks: the parser takes the
// bytes one at a time from memory, without one read call per byte and without holding the
// whole text.

#include "platform/native_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace json {

class JsonBlockInput {
 public:
  using Ch = char;

  // Reads at most `limit` bytes of `file` from where it stands; after them, at the end of the
  // file or after a failed read, the input reads as '\0' forever, as a NUL-terminated text
  // does. Precondition: `file` is open for reading and outlives this.
  JsonBlockInput(const platform::NativeFile& file, std::uint64_t limit);
  JsonBlockInput(const JsonBlockInput&) = delete;
  JsonBlockInput& operator=(const JsonBlockInput&) = delete;

  Ch Peek() const { return *current_; }
  Ch Take() {
    const Ch c = *current_;
    if (current_ < last_) {
      ++current_;
    } else {
      Refill();
    }
    return c;
  }
  // Bytes taken so far.
  std::size_t Tell() const { return consumed_ + static_cast<std::size_t>(current_ - buffer_.data()); }

  // Writing into the input belongs to in-situ parsing, which is never used; the parser's
  // interface still names these.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  std::size_t PutEnd(Ch*) { return 0; }

  // Reads and drops what the parser left of the limit, so that a read failure anywhere in the
  // admitted bytes shows in ReadFailed(), as when the whole text is read first. The input is
  // left at its end.
  void SkipRest();

  // True when a read of the file failed; the input ended there.
  bool ReadFailed() const { return read_failed_; }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

  // Replaces the block by the next one; a short block ends the input with '\0'.
  void Refill();

  const platform::NativeFile& file_;
  std::uint64_t remaining_;
  std::vector<char> buffer_;  // one block and the '\0' that ends the input
  char* current_ = nullptr;
  char* last_ = nullptr;       // the block's last byte, or its final '\0'
  std::size_t block_size_ = 0;  // bytes read into the current block
  std::size_t consumed_ = 0;    // bytes of the blocks before the current one
  bool ended_ = false;
  bool read_failed_ = false;
};

}  // namespace json
