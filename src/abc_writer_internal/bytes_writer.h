#pragma once
// Little-endian byte strings for headers and hash inputs, built in memory before they are
// written or hashed.

#include "abc_writer_internal/hash128.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace abc::detail {

using ByteBuffer = std::vector<std::byte>;

inline void AppendBytes(ByteBuffer& out, std::span<const std::byte> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

inline void AppendText(ByteBuffer& out, std::string_view text) { AppendBytes(out, std::as_bytes(std::span(text))); }

// The low `size` bytes of `value`, least significant first.
inline void AppendLittleEndian(ByteBuffer& out, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

inline void AppendU8(ByteBuffer& out, std::uint8_t value) { AppendLittleEndian(out, value, 1); }
inline void AppendU32(ByteBuffer& out, std::uint32_t value) { AppendLittleEndian(out, value, 4); }
inline void AppendU64(ByteBuffer& out, std::uint64_t value) { AppendLittleEndian(out, value, 8); }

inline void AppendHash(ByteBuffer& out, const Hash128& hash) { AppendBytes(out, std::as_bytes(std::span(hash))); }

inline void AppendF64(ByteBuffer& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  AppendU64(out, bits);
}

}  // namespace abc::detail
