/*
 * Computes a 128-bit SpookyHash over one buffer, choosing a path by length. ShortHash mixes four
 * 64-bit words over 32-byte pieces, then over one 16-byte piece. LongHash runs a twelve-word state
 * over 96-byte blocks, then adds a padded last block. Both paths return their first two state
 * words as the hash.
 */
#include "abc_writer_internal/spooky_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace abc {
namespace {

constexpr std::uint64_t kConst = 0xdeadbeefdeadbeefULL;
constexpr std::size_t kBlockSize = 96;
constexpr std::size_t kLongThreshold = 192;

using detail::ReadWord;

void ShortMix(std::uint64_t& h0, std::uint64_t& h1, std::uint64_t& h2, std::uint64_t& h3) {
  h2 = std::rotl(h2, 50); h2 += h3; h0 ^= h2;
  h3 = std::rotl(h3, 52); h3 += h0; h1 ^= h3;
  h0 = std::rotl(h0, 30); h0 += h1; h2 ^= h0;
  h1 = std::rotl(h1, 41); h1 += h2; h3 ^= h1;
  h2 = std::rotl(h2, 54); h2 += h3; h0 ^= h2;
  h3 = std::rotl(h3, 48); h3 += h0; h1 ^= h3;
  h0 = std::rotl(h0, 38); h0 += h1; h2 ^= h0;
  h1 = std::rotl(h1, 37); h1 += h2; h3 ^= h1;
  h2 = std::rotl(h2, 62); h2 += h3; h0 ^= h2;
  h3 = std::rotl(h3, 34); h3 += h0; h1 ^= h3;
  h0 = std::rotl(h0, 5);  h0 += h1; h2 ^= h0;
  h1 = std::rotl(h1, 36); h1 += h2; h3 ^= h1;
}

// The short path's final mix.
void ShortEnd(std::uint64_t& h0, std::uint64_t& h1, std::uint64_t& h2, std::uint64_t& h3) {
  h3 ^= h2; h2 = std::rotl(h2, 15); h3 += h2;
  h0 ^= h3; h3 = std::rotl(h3, 52); h0 += h3;
  h1 ^= h0; h0 = std::rotl(h0, 26); h1 += h0;
  h2 ^= h1; h1 = std::rotl(h1, 51); h2 += h1;
  h3 ^= h2; h2 = std::rotl(h2, 28); h3 += h2;
  h0 ^= h3; h3 = std::rotl(h3, 9);  h0 += h3;
  h1 ^= h0; h0 = std::rotl(h0, 47); h1 += h0;
  h2 ^= h1; h1 = std::rotl(h1, 54); h2 += h1;
  h3 ^= h2; h2 = std::rotl(h2, 32); h3 += h2;
  h0 ^= h3; h3 = std::rotl(h3, 25); h0 += h3;
  h1 ^= h0; h0 = std::rotl(h0, 63); h1 += h0;
}

Hash128 ShortHash(std::span<const std::byte> bytes) {
  std::uint64_t h0 = 0, h1 = 0, h2 = kConst, h3 = kConst;
  const std::byte* p = bytes.data();
  // Bytes left after the whole 32-byte pieces; this is reduced below if a 16-byte piece is taken.
  std::size_t remainder = bytes.size() % 32;
  // Inputs under 16 bytes go straight to the tail. For example, 20 bytes take no 32-byte piece and
  // one 16-byte piece, leaving 4.
  if (bytes.size() >= 16) {
    for (std::size_t piece = 0; piece < bytes.size() / 32; ++piece, p += 32) {
      h2 += ReadWord(p);
      h3 += ReadWord(p + 8);
      ShortMix(h0, h1, h2, h3);
      h0 += ReadWord(p + 16);
      h1 += ReadWord(p + 24);
    }
    if (remainder >= 16) {
      h2 += ReadWord(p);
      h3 += ReadWord(p + 8);
      ShortMix(h0, h1, h2, h3);
      p += 16;
      remainder -= 16;
    }
  }
  // The total length goes into the top byte of h3.
  h3 += std::uint64_t(bytes.size()) << 56;
  if (remainder == 0) {
    // With no tail left, the constant takes the place of the tail words.
    h2 += kConst;
    h3 += kConst;
  } else {
    // Up to eight tail bytes go into h2 and the rest into h3; a 10-byte tail splits into 8 and 2.
    h2 += ReadWord(p, std::min<std::size_t>(remainder, 8));
    if (remainder > 8) h3 += ReadWord(p + 8, remainder - 8);
  }
  ShortEnd(h0, h1, h2, h3);
  return detail::HashFromWords(h0, h1);
}

using State = std::array<std::uint64_t, 12>;

void Mix(const std::byte* block, State& s) {
  constexpr int kRotations[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
  for (std::size_t i = 0; i < 12; ++i) {
    s[i] += ReadWord(block + 8 * i);
    s[(i + 2) % 12] ^= s[(i + 10) % 12];
    s[(i + 11) % 12] ^= s[i];
    s[i] = std::rotl(s[i], kRotations[i]);
    s[(i + 11) % 12] += s[(i + 1) % 12];
  }
}

void EndPartial(State& s) {
  constexpr int kRotations[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
  for (std::size_t i = 0; i < 12; ++i) {
    s[(i + 11) % 12] += s[(i + 1) % 12];
    s[(i + 2) % 12] ^= s[(i + 11) % 12];
    s[(i + 1) % 12] = std::rotl(s[(i + 1) % 12], kRotations[i]);
  }
}

Hash128 LongHash(std::span<const std::byte> bytes) {
  State s{};
  // Words 2, 5, 8 and 11 start at the constant, and the others at zero.
  for (std::size_t i = 2; i < 12; i += 3) s[i] = kConst;
  const std::size_t whole = bytes.size() / kBlockSize;
  for (std::size_t block = 0; block < whole; ++block) Mix(bytes.data() + block * kBlockSize, s);

  std::array<std::byte, kBlockSize> last{};
  const std::size_t remainder = bytes.size() - whole * kBlockSize;
  // The last block is the leftover bytes, zero-padded; for example, 200 bytes mix two blocks and
  // leave 8 here.
  if (remainder > 0) std::memcpy(last.data(), bytes.data() + whole * kBlockSize, remainder);
  // Its final byte holds the leftover count, which stays under 96 and so fits; with no leftover,
  // the block is all zeros.
  last[kBlockSize - 1] = static_cast<std::byte>(remainder);
  // The last block is added into the state, not run through Mix.
  for (std::size_t i = 0; i < 12; ++i) s[i] += ReadWord(last.data() + 8 * i);
  for (int round = 0; round < 3; ++round) EndPartial(s);
  return detail::HashFromWords(s[0], s[1]);
}

}  // namespace

Hash128 SpookyHash128(std::span<const std::byte> bytes) {
  return bytes.size() < kLongThreshold ? ShortHash(bytes) : LongHash(bytes);
}

}  // namespace abc
