#pragma once
// Reading an Alembic archive (Ogawa) held in memory: objects, their property compounds,
// property headers and raw samples. Every structure is parsed once, on first use, and
// checked against the file; a damaged file ends in std::runtime_error, never in a crash,
// a loop or an allocation the file cannot justify.
//
// The ArchiveReader owns the parsed state; ObjectReader and CompoundReader are cheap handles
// into it, valid while the ArchiveReader lives. The caller keeps the file bytes alive.

#include "abc_format/data_type.h"
#include "abc_format/metadata.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace abc {

namespace detail {
struct ArchiveState;
struct PathLink;
struct PropertyEntry;
struct StateAccess;
}  // namespace detail

// Metadata of a header. Headers that use the same entry of the archive's metadata table
// share one parsed map instead of each holding a copy.
class SharedMetaData {
 public:
  SharedMetaData();
  explicit SharedMetaData(std::shared_ptr<const MetaData> map) : map_(std::move(map)) {}

  [[nodiscard]] std::string_view Get(std::string_view key) const { return map_->Get(key); }
  [[nodiscard]] const MetaData& Map() const { return *map_; }
  operator const MetaData&() const { return *map_; }

 private:
  std::shared_ptr<const MetaData> map_;
};

struct PropertyHeader {
  std::string name;
  PropertyType type = PropertyType::Compound;
  DataType data_type;  // meaningless for compounds
  SharedMetaData metadata;
  std::uint32_t time_sampling_index = 0;
  std::uint32_t num_samples = 0;
  std::uint32_t first_changed = 0;
  std::uint32_t last_changed = 0;
  bool scalar_like = false;  // arrays only
  bool homogeneous = false;
  // At most one distinct stored sample.
  [[nodiscard]] bool IsConstant() const { return first_changed == 0; }
};

// One sample of a scalar property. Numeric data types: `bytes` holds podSize × extent bytes.
// String data types: `strings` (string) or `wide_strings` (wstring) hold extent values.
struct ScalarSample {
  std::span<const std::byte> bytes;
  std::vector<std::string> strings;
  std::vector<std::u32string> wide_strings;
};

// One sample of an array property. `dims` are the stored dimensions (rank 1 when the file
// stores none); `num_elements` is their product. Numeric data types: `bytes` (a view into
// the file) holds num_elements × extent × podSize bytes. String data types: `strings` or
// `wide_strings` hold num_elements × extent values.
struct ArraySample {
  DataType data_type;
  std::vector<std::uint64_t> dims;
  std::size_t num_elements = 0;
  std::span<const std::byte> bytes;
  std::vector<std::string> strings;
  std::vector<std::u32string> wide_strings;
};

class CompoundReader {
 public:
  // An invalid compound: no properties.
  CompoundReader() = default;
  CompoundReader(detail::ArchiveState* state, std::size_t node, std::shared_ptr<const detail::PathLink> path);

  // Listing and lookup follow the rule other readers apply to repeated names: the listing
  // has one entry per distinct name, entry i being the i-th stored header (so with stored
  // names a, b, a it shows the first a, then b); a lookup by name finds the last stored header
  // of that name, and throws the damaged archive error when its stored position is greater
  // than the number of distinct names. Where the copies of a name differ in kind, POD or
  // extent, the listing and a lookup would disagree on what the property is, and a lookup of
  // that name throws kPropertyTypeMismatch + name. A property index is a stored position: the
  // calls that take one throw std::out_of_range when i is not, and an index found by name may
  // lie past NumProperties().

  [[nodiscard]] bool Valid() const { return state_ != nullptr; }
  // The number of distinct names.
  [[nodiscard]] std::size_t NumProperties() const;
  [[nodiscard]] const PropertyHeader& Header(std::size_t i) const;
  // The property named `name` by the lookup rule, or nullptr.
  [[nodiscard]] const PropertyHeader* Find(std::string_view name) const;
  [[nodiscard]] std::optional<std::size_t> IndexOf(std::string_view name) const;

  // The sub-compound `name` (the lookup rule); invalid when absent or not a compound.
  [[nodiscard]] CompoundReader Compound(std::string_view name) const;
  // Throws kPropertyTypeMismatch + name when property i is not a compound, and the damaged
  // archive error when the compound would close a cycle.
  [[nodiscard]] CompoundReader Compound(std::size_t i) const;

  // Sample `sample_index` as the stored first/last changed indices select it. Throws
  // kPropertyTypeMismatch + name when property i is not a scalar, kPropertyWithoutSamples +
  // name when it has no samples, std::out_of_range when sample_index >= its num_samples, and
  // the damaged archive error for a sample the file does not hold intact.
  [[nodiscard]] ScalarSample ReadScalar(std::size_t i, std::uint64_t sample_index) const;
  // The same for an array property.
  [[nodiscard]] ArraySample ReadArray(std::size_t i, std::uint64_t sample_index) const;

 private:
  friend struct detail::StateAccess;

  // Property i; throws std::out_of_range for an invalid compound or an index past the end.
  const detail::PropertyEntry& Entry(std::size_t i) const;

  detail::ArchiveState* state_ = nullptr;
  std::size_t node_ = 0;
  std::shared_ptr<const detail::PathLink> path_;
};

class ObjectReader {
 public:
  // An invalid object: no metadata, no children, no properties.
  ObjectReader() = default;
  ObjectReader(detail::ArchiveState* state, std::optional<std::size_t> node,
               std::shared_ptr<const detail::PathLink> path);

  [[nodiscard]] bool Valid() const { return node_.has_value(); }
  // The header's metadata (an instance reports its target's); the top object's is the
  // archive metadata.
  [[nodiscard]] const MetaData& Metadata() const;
  // The number of distinct child names: child i is the i-th stored child, and a child whose
  // name an earlier child has is not listed. A lookup by name (an instance's path) finds the
  // last child of that name and fails as damaged unless its position is below this count.
  [[nodiscard]] std::size_t NumChildren() const;
  // Instances are resolved to their target (an instance naming itself stands for itself); an
  // unresolvable instance gives an invalid object.
  // Throws std::out_of_range when i >= NumChildren(), and the damaged archive error for a
  // child that would close a cycle or a group the file does not hold intact.
  [[nodiscard]] ObjectReader Child(std::size_t i) const;
  // The object's properties; invalid for an invalid object.
  [[nodiscard]] CompoundReader Properties() const;

 private:
  detail::ArchiveState* state_ = nullptr;
  std::optional<std::size_t> node_;
  std::shared_ptr<const detail::PathLink> path_;
};

class ArchiveReader {
 public:
  // Validates the container header, the root group, the file and library versions, the
  // time samplings and the indexed metadata table. `file` must outlive the reader.
  explicit ArchiveReader(std::span<const std::byte> file);
  ~ArchiveReader();
  ArchiveReader(ArchiveReader&&) noexcept;
  ArchiveReader& operator=(ArchiveReader&&) noexcept;

  // The top object, whose metadata is the archive metadata.
  [[nodiscard]] ObjectReader Top() const;

  [[nodiscard]] const MetaData& Metadata() const;

 private:
  std::unique_ptr<detail::ArchiveState> state_;
};

}  // namespace abc
