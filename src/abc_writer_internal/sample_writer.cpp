/*
 * Writes each distinct sample once, as a data block holding its 16-byte digest and then its
 * values. Blocks are keyed by size, class and digest, so a later equal sample gets back the stored
 * reference and the count recorded first. A string list is hashed and checked in one pass, then
 * streamed in a second pass into a block sized in advance.
 */
#include "abc_writer_internal/sample_writer.h"

#include "abc_format/archive_format.h"

#include <stdexcept>

namespace abc::detail {
namespace {

// The string part of a key counts strings, scaled as the reference build scales them (the
// size of its string object), so that keys compare exactly as there.
constexpr std::uint64_t kStringKeyScale = 32;

constexpr std::byte kNul{0};

static_assert(sizeof(Hash128) == kSampleDigestSize, "the digest leads every sample block");

std::span<const std::byte> Bytes(const Hash128& hash) { return std::as_bytes(std::span(hash)); }
std::span<const std::byte> Bytes(std::string_view text) { return std::as_bytes(std::span(text)); }

}  // namespace

SampleStore::SampleStore() {
  for (SampleClass sample_class : {SampleClass::Numeric, SampleClass::String, SampleClass::Wstring}) {
    // These seeded entries map a zero size and a default digest to a default StoredSample, with no
    // block written for them.
    blocks_.emplace(SampleKey{0, sample_class, {}}, StoredSample{});
  }
}

StoredSample SampleStore::WriteNumeric(ogawa::OgawaWriter& out, std::span<const std::byte> values, std::uint64_t count) {
  const Hash128 digest = Murmur3Hash128(values);
  const SampleKey key{values.size(), SampleClass::Numeric, digest};
  // An equal sample reuses the block and keeps the first writer's count, not `count`.
  if (const auto found = blocks_.find(key); found != blocks_.end()) return found->second;
  const StoredSample stored{out.WriteData({Bytes(digest), values}), count, digest};
  blocks_.emplace(key, stored);
  return stored;
}

template <typename Strings>
StoredSample SampleStore::WriteStringList(ogawa::OgawaWriter& out, Strings strings) {
  Murmur3Hasher hasher;
  std::uint64_t value_bytes = 0;
  for (std::string_view text : strings) {
    // Checked before anything is written, so a rejected list leaves no partial block.
    if (text.find('\0') != std::string_view::npos) throw std::runtime_error("Alembic string values cannot contain NUL");
    hasher.Update(Bytes(text));
    hasher.Update(std::span(&kNul, 1));
    value_bytes += text.size() + 1;
  }
  const Hash128 digest = hasher.Final();
  const SampleKey key{kStringKeyScale * strings.size(), SampleClass::String, digest};
  if (const auto found = blocks_.find(key); found != blocks_.end()) return found->second;

  // The size must be known before streaming. For {"ab", "c"}, value_bytes is 5, the block is 21
  // bytes and the key size is 64.
  const StoredSample stored{out.BeginData(sizeof digest + value_bytes), strings.size(), digest};
  out.AppendData(Bytes(digest));
  for (std::string_view text : strings) {
    out.AppendData(Bytes(text));
    out.AppendData(std::span(&kNul, 1));
  }
  blocks_.emplace(key, stored);
  return stored;
}

StoredSample SampleStore::WriteStrings(ogawa::OgawaWriter& out, std::span<const std::string> strings) {
  return WriteStringList(out, strings);
}

StoredSample SampleStore::WriteStrings(ogawa::OgawaWriter& out, std::span<const std::string_view> strings) {
  return WriteStringList(out, strings);
}

}  // namespace abc::detail
