/*
 * Turns stored sample bytes into values: StoredSlot maps a sample index to the slot that stores
 * it, and the two decoders strip the leading digest, then check the payload against the data type
 * and, for arrays, against the stored dimensions. Strings are split at zero code units of the
 * POD's size, wide strings read as little-endian 32-bit units. Any payload that breaks a rule
 * throws the damaged archive error.
 */
#include "abc_reader_internal/sample_reader.h"

#include "abc_format/archive_format.h"
#include "abc_reader/reader_errors.h"
#include "ogawa/byte_cursor.h"

#include <cassert>
#include <algorithm>
#include <limits>

namespace abc::detail {

namespace {

using ogawa::LoadLittleEndian;

// Number of strings in `payload`, each ended by a zero code unit of `unit` bytes.
// The payload must end with a terminator.
std::size_t CountStrings(std::span<const std::byte> payload, std::size_t unit) {
  if (payload.size() % unit != 0) ThrowDamaged();
  if (payload.empty()) return 0;
  if (unit == 1) {
    if (payload.back() != std::byte{0}) ThrowDamaged();
    return static_cast<std::size_t>(std::count(payload.begin(), payload.end(), std::byte{0}));
  }
  // Wider units count only code units whose bytes are all zero, and `terminated` ends up telling
  // whether the last unit is one: [61 00 00 00][00 00 00 00] holds one string.
  std::size_t count = 0;
  bool terminated = false;
  for (std::size_t at = 0; at < payload.size(); at += unit) {
    terminated = std::all_of(payload.begin() + at, payload.begin() + at + unit,
                             [](std::byte b) { return b == std::byte{0}; });
    if (terminated) ++count;
  }
  if (!terminated) ThrowDamaged();
  return count;
}

// Splits at each zero byte; `count` only reserves space. Text after the last zero would be
// dropped, which DecodeStrings rules out by counting first.
std::vector<std::string> SplitStrings(std::span<const std::byte> payload, std::size_t count) {
  std::vector<std::string> strings;
  strings.reserve(count);
  const auto* text = reinterpret_cast<const char*>(payload.data());
  std::size_t start = 0;
  for (std::size_t at = 0; at < payload.size(); ++at) {
    if (text[at] != '\0') continue;
    strings.emplace_back(text + start, at - start);
    start = at + 1;
  }
  return strings;
}

std::vector<std::u32string> SplitWideStrings(std::span<const std::byte> payload, std::size_t count) {
  std::vector<std::u32string> strings;
  strings.reserve(count);
  std::u32string current;
  // Steps four bytes at a time, so the payload size must be a multiple of four.
  for (std::size_t at = 0; at < payload.size(); at += 4) {
    const auto unit = static_cast<char32_t>(LoadLittleEndian<std::uint32_t>(payload.subspan(at, 4)));
    if (unit == 0) {
      strings.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(unit);
    }
  }
  return strings;
}

// Fills the string values of `strings`/`wide` from `payload`, which must hold exactly
// `expected` strings.
void DecodeStrings(std::span<const std::byte> payload, Pod pod, std::size_t expected,
                   std::vector<std::string>& strings, std::vector<std::u32string>& wide) {
  const std::size_t unit = PodSize(pod);
  if (CountStrings(payload, unit) != expected) ThrowDamaged();
  if (pod == Pod::String) {
    strings = SplitStrings(payload, expected);
  } else {
    wide = SplitWideStrings(payload, expected);
  }
}

// The stored dimensions (rank × u64); their product must fit size_t.
std::vector<std::uint64_t> ReadDims(std::span<const std::byte> dims, std::size_t& product) {
  if (dims.size() % 8 != 0) ThrowDamaged();
  std::vector<std::uint64_t> result(dims.size() / 8);
  product = 1;
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i] = LoadLittleEndian<std::uint64_t>(dims.subspan(i * 8, 8));
    // Checked before multiplying so the product cannot wrap: with a 64-bit size_t, dims [2^32,
    // 2^32] throw. A zero dimension makes the product 0 and needs no check.
    if (result[i] != 0 && product > std::numeric_limits<std::size_t>::max() / result[i]) ThrowDamaged();
    product *= result[i];
  }
  return result;
}

// The `extent` strings of a string scalar: the leading terminated strings of `payload`, empty
// where the payload holds fewer; strings beyond the extent and an unterminated tail are not
// part of the value.
void DecodeScalarStrings(std::span<const std::byte> payload, Pod pod, std::size_t extent, ScalarSample& sample) {
  const std::size_t unit = PodSize(pod);
  // Scans back over whole code units for the last all-zero one; `terminated` is the length through
  // it, 0 when none. With one-byte units "ab\0c" keeps "ab\0": one string "ab", then padded or cut
  // to `extent`.
  const std::size_t whole = payload.size() - payload.size() % unit;
  std::size_t terminated = 0;
  for (std::size_t at = whole; at > 0; at -= unit) {
    const auto code = payload.subspan(at - unit, unit);
    if (std::all_of(code.begin(), code.end(), [](std::byte b) { return b == std::byte{0}; })) {
      terminated = at;
      break;
    }
  }
  const auto strings = payload.first(terminated);
  const std::size_t count = CountStrings(strings, unit);
  if (pod == Pod::String) {
    sample.strings = SplitStrings(strings, count);
    sample.strings.resize(extent);
  } else {
    sample.wide_strings = SplitWideStrings(strings, count);
    sample.wide_strings.resize(extent);
  }
}

}  // namespace

std::uint64_t StoredSlot(const PropertyHeader& header, std::uint64_t sample_index) {
  const std::uint64_t first = header.first_changed;
  const std::uint64_t last = header.last_changed;
  assert(sample_index < header.num_samples && first <= last);
  // Slot 0 holds every sample before the first change and, when both bounds are 0, all samples.
  // With bounds 1 and 4, samples 0 to 3 map to slots 0 to 3 and every later one to slot 4.
  if (sample_index < first || (first == 0 && last == 0)) return 0;
  if (sample_index >= last) return last - first + 1;
  return sample_index - first + 1;
}

ScalarSample DecodeScalarSample(std::span<const std::byte> block, DataType type) {
  if (block.size() < kSampleDigestSize) ThrowDamaged();
  const auto payload = block.subspan(kSampleDigestSize);
  ScalarSample sample;
  if (IsStringPod(type.pod)) {
    DecodeScalarStrings(payload, type.pod, type.extent, sample);
  } else {
    // A non-string scalar holds exactly `extent` values of the POD's size, nothing more.
    if (payload.size() != PodSize(type.pod) * type.extent) ThrowDamaged();
    sample.bytes = payload;
  }
  return sample;
}

ArraySample DecodeArraySample(std::span<const std::byte> block, std::span<const std::byte> dims, DataType type) {
  ArraySample sample;
  sample.data_type = type;
  // An empty block is an empty sample without a digest; a non-empty one must hold at least the
  // digest.
  if (!block.empty() && block.size() < kSampleDigestSize) ThrowDamaged();
  const auto payload = block.empty() ? block : block.subspan(kSampleDigestSize);

  std::size_t stored_count = 0;
  if (!dims.empty()) sample.dims = ReadDims(dims, stored_count);

  if (IsStringPod(type.pod)) {
    // Without stored dims the element count follows from the terminators.
    std::size_t strings = 0;
    if (dims.empty()) {
      strings = CountStrings(payload, PodSize(type.pod));
      // Strings must fill whole elements: with extent 3, six strings make two elements and seven
      // throw.
      if (strings % type.extent != 0) ThrowDamaged();
      stored_count = strings / type.extent;
    } else {
      // Guards the string count against overflow; DecodeStrings then demands exactly that many
      // strings in the payload.
      if (stored_count > std::numeric_limits<std::size_t>::max() / type.extent) ThrowDamaged();
      strings = stored_count * type.extent;
    }
    DecodeStrings(payload, type.pod, strings, sample.strings, sample.wide_strings);
  } else {
    const std::size_t element_size = PodSize(type.pod) * type.extent;
    if (payload.size() % element_size != 0) ThrowDamaged();
    // The data decide the element count; stored dimensions that disagree with them are
    // replaced by that count.
    const std::size_t derived_count = payload.size() / element_size;
    // With 12-byte elements and 36 payload bytes the count is 3; stored dims [4] are dropped here
    // and become [3] below.
    if (!dims.empty() && stored_count != derived_count) sample.dims.clear();
    stored_count = derived_count;
    sample.bytes = payload;
  }
  if (sample.dims.empty()) sample.dims = {stored_count};
  sample.num_elements = stored_count;
  return sample;
}

}  // namespace abc::detail
