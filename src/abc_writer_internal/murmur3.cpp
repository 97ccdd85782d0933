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

}  // namespace

void Murmur3Hasher::MixBlock(const std::byte* block) {
  h1_ ^= ScrambleK1(ReadWord(block));
  h1_ = std::rotl(h1_, 27) + h2_;
  h1_ = h1_ * 5 + 0x52dce729;
  h2_ ^= ScrambleK2(ReadWord(block + 8));
  h2_ = std::rotl(h2_, 31) + h1_;
  h2_ = h2_ * 5 + 0x38495ab5;
}

void Murmur3Hasher::Update(std::span<const std::byte> bytes) {
  length_ += bytes.size();
  if (tail_size_ > 0) {
    const std::size_t take = std::min(bytes.size(), tail_.size() - tail_size_);
    std::memcpy(tail_.data() + tail_size_, bytes.data(), take);
    tail_size_ += take;
    bytes = bytes.subspan(take);
    if (tail_size_ < tail_.size()) return;
    MixBlock(tail_.data());
    tail_size_ = 0;
  }
  while (bytes.size() >= 16) {
    MixBlock(bytes.data());
    bytes = bytes.subspan(16);
  }
  if (!bytes.empty()) std::memcpy(tail_.data(), bytes.data(), bytes.size());
  tail_size_ = bytes.size();
}

Hash128 Murmur3Hasher::Final() {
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
