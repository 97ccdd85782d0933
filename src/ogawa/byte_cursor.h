#pragma once
// Sequential little-endian reads over a block of bytes. Every read checks that the bytes are
// there first and throws the damaged-archive error otherwise.

#include "ogawa/ogawa_reader.h"

#include <cassert>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace ogawa {

static_assert(std::endian::native == std::endian::little, "the reader assumes a little-endian host");

// Precondition: bytes.size() >= sizeof(T). Reads a little-endian value from the front.
template <class T>
[[nodiscard]] T LoadLittleEndian(std::span<const std::byte> bytes) {
  assert(bytes.size() >= sizeof(T));
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::byte> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - position_; }

  template <class T>
  T Read() {
    return LoadLittleEndian<T>(Take(sizeof(T)));
  }

  // An unsigned field of 1, 2 or 4 bytes.
  std::uint32_t ReadSized(std::size_t width) {
    switch (width) {
      case 1: return Read<std::uint8_t>();
      case 2: return Read<std::uint16_t>();
      default: return Read<std::uint32_t>();
    }
  }

  std::span<const std::byte> Take(std::size_t count) {
    if (count > Remaining()) ThrowDamaged();
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

  std::string_view TakeText(std::size_t count) {
    const auto taken = Take(count);
    return {reinterpret_cast<const char*>(taken.data()), taken.size()};
  }

 private:
  std::span<const std::byte> bytes_;
  std::size_t position_ = 0;
};

}  // namespace ogawa
