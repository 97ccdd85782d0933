/*
 * Feeds a RapidJSON parser from a file one buffered block at a time, capping the bytes read and
 * ending the input in '\0'.
 */
#include "json/json_block_input.h"

#include "platform/input_file.h"

#include <algorithm>

namespace json {

JsonBlockInput::JsonBlockInput(const platform::NativeFile& file, std::uint64_t limit)
    : file_(file), remaining_(limit), buffer_(kBlockBytes + 1) {
  Refill();
}

void JsonBlockInput::Refill() {
  if (ended_) return;
  // Keeps Tell() counting from the input's start across blocks.
  consumed_ += block_size_;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, remaining_));
  block_size_ = 0;
  if (platform::ReadUpTo(file_, buffer_.data(), wanted, block_size_)) read_failed_ = true;
  remaining_ -= block_size_;
  current_ = buffer_.data();
  last_ = current_ + block_size_;
  if (block_size_ < kBlockBytes || read_failed_) {
    // End of the file, of the limit, or a failed read.
    buffer_[block_size_] = '\0';
    ended_ = true;
  } else {
    // A full block's last_ points at its last byte, so taking that byte refills.
    --last_;
  }
}

void JsonBlockInput::SkipRest() {
  while (!ended_) Refill();
  current_ = last_;
}

}  // namespace json
