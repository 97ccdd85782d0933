#include "fileio/json_block_input.h"

#include <algorithm>

namespace fileio {

JsonBlockInput::JsonBlockInput(std::istream& in, std::uint64_t limit)
    : in_(in), remaining_(limit), buffer_(kBlockBytes + 1) {
  Refill();
}

void JsonBlockInput::Refill() {
  if (ended_) return;
  consumed_ += block_size_;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, remaining_));
  in_.read(buffer_.data(), static_cast<std::streamsize>(wanted));
  block_size_ = static_cast<std::size_t>(in_.gcount());
  remaining_ -= block_size_;
  current_ = buffer_.data();
  last_ = current_ + block_size_;
  if (block_size_ < kBlockBytes) {
    // End of the file, of the limit, or a read failure the caller finds in the stream's state.
    buffer_[block_size_] = '\0';
    ended_ = true;
  } else {
    --last_;
  }
}

void JsonBlockInput::SkipRest() {
  while (!ended_) Refill();
  current_ = last_;
}

}  // namespace fileio
