#pragma once
// MurmurHash3, x64 128-bit variant with seed 0: the digest stored before every sample.

#include "abc_writer_internal/hash128.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace abc {

// Incremental form, for samples that arrive in pieces (string arrays). Feeding the bytes in
// any split gives the hash of their concatenation.
class Murmur3Hasher {
 public:
  // Precondition: Final() has not been called.
  void Update(std::span<const std::byte> bytes);
  // The hash of everything fed so far. Precondition: called once.
  [[nodiscard]] Hash128 Final();

 private:
  std::uint64_t h1_ = 0;
  std::uint64_t h2_ = 0;
  std::uint64_t length_ = 0;
  std::array<std::byte, 16> tail_{};
  std::size_t tail_size_ = 0;
};

// The hash of no bytes is 16 zero bytes.
[[nodiscard]] Hash128 Murmur3Hash128(std::span<const std::byte> bytes);

}  // namespace abc
