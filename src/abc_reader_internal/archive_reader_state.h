#pragma once
// The parsed state behind ArchiveReader and its handles: the container, the archive-wide
// tables, one node per object group and per compound group (each parsed once, on first
// use), the resolved instances and the work budget.

#include "abc_reader/archive_reader.h"
#include "abc_reader_internal/header_reader.h"
#include "ogawa/ogawa_reader.h"
#include "ogawa/resource_bounds.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace abc::detail {

// Deepest nesting of objects, or of compounds, a reader follows.
inline constexpr std::size_t kMaxDepth = ogawa::kMaxNestingDepth;

// One group on the path from the top object (or an object's properties) to a handle.
struct PathLink {
  std::uint64_t group_offset = 0;
  std::size_t depth = 0;
  std::shared_ptr<const PathLink> parent;
};

// Names of stored headers. Readers of other tools list a group's entries by distinct name (the
// listing counts distinct names, entry i is the i-th stored header) and find a name at its last
// stored position; this table serves both.
using NameTable = std::unordered_map<std::string_view, std::size_t>;

// Fills `table` with the last position of each name of `entries`, whose names must outlive it.
template <typename Entries, typename NameOf>
void IndexNames(const Entries& entries, NameOf name_of, NameTable& table) {
  for (std::size_t i = 0; i < entries.size(); ++i) table.insert_or_assign(std::string_view(name_of(entries[i])), i);
}

struct ChildObject {
  ObjectHeader header;
  std::uint64_t group_ref = 0;
  bool is_instance = false;
};

struct ObjectNode {
  ObjectHeader header;  // of the object itself
  std::uint64_t group_offset = 0;
  std::uint64_t properties_ref = 0;
  std::vector<ChildObject> children;
  // The last stored position of each child name; as many entries as the listing shows.
  NameTable children_by_name;
};

struct PropertyEntry {
  PropertyHeader header;
  std::uint64_t group_ref = 0;
};

struct CompoundNode {
  std::uint64_t group_offset = 0;
  std::vector<PropertyEntry> properties;
  NameTable by_name;  // the last stored position of each property name
  // Names with a copy that differs from the last one in kind, or in POD or extent.
  std::unordered_set<std::string_view> differing_copies;
};

struct ArchiveState {
  explicit ArchiveState(std::span<const std::byte> bytes);

  // Spends `units` of the work budget; throws kWorkLimitExceeded when it runs out.
  void Charge(std::uint64_t units);

  // The node of the object group `group_ref` (parsed on first use). `header` names it.
  [[nodiscard]] std::size_t ObjectNodeFor(std::uint64_t group_ref, const ObjectHeader& header);
  // The node of the compound group `group_ref` (parsed on first use).
  [[nodiscard]] std::size_t CompoundNodeFor(std::uint64_t group_ref);
  [[nodiscard]] std::size_t TopNode();

  // Precondition: `parent` is an object node. Stored position of its last child named `name`;
  // throws the damaged archive error when that position is not below the listing's count.
  [[nodiscard]] std::optional<std::size_t> FindChild(std::size_t parent, std::string_view name);

  ogawa::File file;
  std::uint64_t work_left = 0;
  SharedMetaData archive_metadata;
  std::size_t num_time_samplings = 0;
  MetadataTable metadata_table;
  std::uint64_t top_ref = 0;

  // Deques, not vectors: handles hand out references into nodes (property headers, child
  // lists) that callers keep while later lookups parse and append more nodes, and appending
  // to a deque leaves its elements where they are.
  std::deque<ObjectNode> objects;
  std::unordered_map<std::uint64_t, std::size_t> object_by_offset;
  std::deque<CompoundNode> compounds;
  std::unordered_map<std::uint64_t, std::size_t> compound_by_offset;
  std::unordered_map<std::size_t, std::optional<std::size_t>> instance_targets;
};

// The parsed state behind a valid compound, for the typed readers of this layer.
struct StateAccess {
  static ArchiveState& Of(const CompoundReader& compound) { return *compound.state_; }
};

// Whether `offset` is a group on the path ending at `path`.
[[nodiscard]] bool OnPath(const PathLink* path, std::uint64_t offset);

}  // namespace abc::detail
