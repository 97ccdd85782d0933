/*
 * Computes a 128-bit MurmurHash3 over bytes fed in any number of pieces. Update mixes every
 * complete 16-byte block straight from the input and keeps up to 15 leftover bytes in tail_. On
 * the next call it completes that tail first and mixes it before going on. Final folds the tail
 * and the total length into h1_ and h2_ and mixes them.
 */
#include "abc_writer_internal/murmur3.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace abc {
namespace {

using detail::ReadWord;

constexpr std::uint64_t kC1 = 0x87c37b91114253d5ULL;
constexpr std::uint64_t kC2 = 0x4cf5ad432745937fULL;

std::uint64_t ScrambleK1(std::uint64_t k1) { return std::rotl(k1 * kC1, 31) * kC2; }
std::uint64_t ScrambleK2(std::uint64_t k2) { return std::rotl(k2 * kC2, 33) * kC1; }

std::uint64_t Fmix64(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

// One 16-byte block into the state. The state is passed by value and returned so that a loop
// over many blocks keeps it in registers: stores to the hasher could alias the bytes read.
struct State {
  std::uint64_t h1;
  std::uint64_t h2;
};

State MixBlock(State state, const std::byte* block) {
  auto [h1, h2] = state;
  h1 ^= ScrambleK1(ReadWord(block));
  h1 = std::rotl(h1, 27) + h2;
  h1 = h1 * 5 + 0x52dce729;
  h2 ^= ScrambleK2(ReadWord(block + 8));
  h2 = std::rotl(h2, 31) + h1;
  h2 = h2 * 5 + 0x38495ab5;
  return {h1, h2};
}

}  // namespace

void Murmur3Hasher::Update(std::span<const std::byte> bytes) {
  length_ += bytes.size();
  State state{h1_, h2_};
  if (tail_size_ > 0) {
    const std::size_t take = std::min(bytes.size(), tail_.size() - tail_size_);
    std::memcpy(tail_.data() + tail_size_, bytes.data(), take);
    tail_size_ += take;
    bytes = bytes.subspan(take);
    // The tail is still short of 16 bytes, so nothing can be mixed yet; for example, 10 buffered
    // bytes plus 4 new ones leave 14.
    if (tail_size_ < tail_.size()) return;
    state = MixBlock(state, tail_.data());
    tail_size_ = 0;
  }
  // Rounds down to whole blocks: 37 bytes give 32 mixed here and 5 kept in the tail.
  const std::size_t whole = bytes.size() / 16 * 16;
  for (std::size_t offset = 0; offset < whole; offset += 16) state = MixBlock(state, bytes.data() + offset);
  h1_ = state.h1;
  h2_ = state.h2;
  bytes = bytes.subspan(whole);
  if (!bytes.empty()) std::memcpy(tail_.data(), bytes.data(), bytes.size());
  tail_size_ = bytes.size();
}

Hash128 Murmur3Hasher::Final() {
  // Tail bytes past the eighth go into h2_, and the first eight or fewer into h1_; a 12-byte tail
  // splits into 8 and 4.
  if (tail_size_ > 8) h2_ ^= ScrambleK2(ReadWord(tail_.data() + 8, tail_size_ - 8));
  if (tail_size_ > 0) h1_ ^= ScrambleK1(ReadWord(tail_.data(), std::min<std::size_t>(tail_size_, 8)));
  h1_ ^= length_;
  h2_ ^= length_;
  h1_ += h2_;
  h2_ += h1_;
  h1_ = Fmix64(h1_);
  h2_ = Fmix64(h2_);
  h1_ += h2_;
  h2_ += h1_;
  return detail::HashFromWords(h1_, h2_);
}

Hash128 Murmur3Hash128(std::span<const std::byte> bytes) {
  Murmur3Hasher hasher;
  hasher.Update(bytes);
  return hasher.Final();
}

}  // namespace abc
