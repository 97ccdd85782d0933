#pragma once
// Sample data blocks ([digest | values]) and the archive-wide map that lets equal samples
// share one block. The caller's values are hashed and streamed out, never copied or kept.

#include "abc_writer_internal/murmur3.h"
#include "ogawa/ogawa_writer.h"

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace abc::detail {

// Numeric samples share blocks across POD types; strings only with strings.
enum class SampleClass : std::uint8_t { Numeric, String, Wstring };

struct SampleKey {
  std::uint64_t size = 0;  // value bytes, or a fixed multiple of the string count
  SampleClass sample_class = SampleClass::Numeric;
  Hash128 digest{};
  friend auto operator<=>(const SampleKey&, const SampleKey&) = default;
};

// A sample's data block, new or shared, with the element count recorded by whichever sample
// wrote it first (the homogeneous flag of arrays compares against it).
struct StoredSample {
  ogawa::ChildRef ref = ogawa::kEmptyData;
  std::uint64_t recorded_count = 0;
  Hash128 digest{};
};

// The written-sample map. Starts with one empty key per class, each standing for the empty
// data reference with a recorded count of 0.
class SampleStore {
 public:
  SampleStore();

  // Writes `values` unless an equal numeric sample is stored. `count` (extent times number of
  // elements) is recorded with a new block.
  [[nodiscard]]
  StoredSample WriteNumeric(ogawa::OgawaWriter& out, std::span<const std::byte> values, std::uint64_t count);

  // Writes the strings, each followed by a NUL byte, unless an equal string sample is stored.
  // Throws std::runtime_error when a string holds a NUL character.
  [[nodiscard]] StoredSample WriteStrings(ogawa::OgawaWriter& out, std::span<const std::string> strings);
  [[nodiscard]] StoredSample WriteStrings(ogawa::OgawaWriter& out, std::span<const std::string_view> strings);

 private:
  template <typename Strings>
  [[nodiscard]] StoredSample WriteStringList(ogawa::OgawaWriter& out, Strings strings);

  std::map<SampleKey, StoredSample> blocks_;
};

}  // namespace abc::detail
