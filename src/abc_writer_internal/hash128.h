#pragma once
// The 128-bit hashes of an archive and the word access that both hash functions share.

#include <cassert>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace abc {

// Two 64-bit words, each little-endian, as the archive stores them.
using Hash128 = std::array<std::uint8_t, 16>;

namespace detail {

static_assert(std::endian::native == std::endian::little, "hash words are read in host byte order");

// Precondition: `bytes` points at `count` readable bytes, count <= 8. The little-endian word
// they form, zero above them.
[[nodiscard]] inline std::uint64_t ReadWord(const std::byte* bytes, std::size_t count = 8) {
  assert(count <= 8);
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, count);
  return word;
}

// The hash whose first word is `low` and second `high`.
[[nodiscard]] inline Hash128 HashFromWords(std::uint64_t low, std::uint64_t high) {
  Hash128 hash;
  for (std::size_t i = 0; i < 8; ++i) {
    hash[i] = static_cast<std::uint8_t>(low >> (8 * i));
    hash[8 + i] = static_cast<std::uint8_t>(high >> (8 * i));
  }
  return hash;
}

}  // namespace detail
}  // namespace abc
