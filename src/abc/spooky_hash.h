#pragma once
// SpookyHash V2, 128-bit, with both seeds 0: every hash in an archive other than the sample
// digests (dims, properties, compounds, objects, children).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace abc {

// Two 64-bit words, each little-endian, as the archive stores them.
using Hash128 = std::array<std::uint8_t, 16>;

// Precondition: none. Inputs under 192 bytes take the short path, longer ones the long path.
Hash128 SpookyHash128(std::span<const std::byte> bytes);

// The bare final mix on four words; the archive folds successive sample hashes with it.
void SpookyShortEnd(std::uint64_t& h0, std::uint64_t& h1, std::uint64_t& h2, std::uint64_t& h3);

}  // namespace abc
