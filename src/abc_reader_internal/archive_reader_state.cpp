/*
 * Holds the per-archive reading state: the file, its root metadata, and caches of object and
 * property-compound nodes keyed by group offset. The constructor checks the root group's layout
 * and both versions before parsing the archive metadata, time samplings and metadata table.
 * ObjectNodeFor and CompoundNodeFor parse a group once, store the node and return its position, so
 * later calls for the same offset reuse it. Every group and headers block they parse is charged
 * against the work budget set in the constructor.
 */
#include "abc_reader_internal/archive_reader_state.h"

#include "abc_format/archive_format.h"
#include "abc_reader/reader_errors.h"
#include "ogawa/byte_cursor.h"
#include "ogawa/resource_bounds.h"

#include <stdexcept>
#include <string>

namespace abc::detail {

namespace {

using ogawa::IsDataRef;

constexpr std::int32_t kMinLibraryVersion = 9999;

[[noreturn]] void Throw(std::string_view message) { throw std::runtime_error(std::string(message)); }

// A version is a data block of exactly four bytes, read as a little-endian int32; any other size
// counts as damage.
std::int32_t ReadVersion(const ogawa::File& file, std::uint64_t ref) {
  const auto block = file.ReadData(ref);
  if (block.size() != 4) ThrowDamaged();
  return ogawa::LoadLittleEndian<std::int32_t>(block);
}

// A view over the bytes with no copy, valid only while the file's bytes are.
std::string_view AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Extra children of the root are ignored.
void CheckRootKinds(const ogawa::Group& root) {
  if (root.NumChildren() < kRootChildCount) ThrowDamaged();
  for (std::size_t i = 0; i < kRootChildCount; ++i) {
    // Every root child among the first kRootChildCount must be data, except the top object's,
    // which must be a group.
    if (root.IsDataChild(i) != (i != kTopObjectChild)) ThrowDamaged();
  }
}

// Whether two copies of a property name would be read alike: the same kind and, for scalars
// and arrays, the same data type.
bool SameShape(const PropertyHeader& a, const PropertyHeader& b) {
  return a.type == b.type && (a.type == PropertyType::Compound || a.data_type == b.data_type);
}

}  // namespace

ArchiveState::ArchiveState(std::span<const std::byte> bytes) : file(bytes) {
  // A few passes over the file plus a fixed allowance, so that shared blocks and instances
  // cannot multiply the work without bound.
  work_left = ogawa::WorkBudget(file.Size());
  const ogawa::Group root = file.Root();
  CheckRootKinds(root);
  // The file version must match exactly, while the library version only needs to reach
  // kMinLibraryVersion.
  if (ReadVersion(file, root.ChildRef(kFileVersionChild)) != kFileVersion) Throw(kUnsupportedFileVersion);
  if (ReadVersion(file, root.ChildRef(kLibraryVersionChild)) < kMinLibraryVersion) Throw(kUnsupportedLibraryVersion);
  top_ref = root.ChildRef(kTopObjectChild);
  const auto archive_metadata_text = AsText(file.ReadData(root.ChildRef(kArchiveMetadataChild)));
  archive_metadata = SharedMetaData(std::make_shared<const MetaData>(MetaData::Parse(archive_metadata_text)));
  num_time_samplings = ParseTimeSamplings(file.ReadData(root.ChildRef(kTimeSamplingsChild))).size();
  metadata_table = ParseMetadataTable(file.ReadData(root.ChildRef(kMetadataTableChild)));
}

void ArchiveState::Charge(std::uint64_t units) {
  // The check comes before the subtraction, so work_left never wraps below zero. With 10 left, a
  // charge of 11 throws and 10 remain.
  if (units > work_left) Throw(kWorkLimitExceeded);
  work_left -= units;
}

std::size_t ArchiveState::ObjectNodeFor(std::uint64_t group_ref, const ObjectHeader& header) {
  if (IsDataRef(group_ref)) ThrowDamaged();
  // A group reached again, through sharing or instancing, returns its cached node without being
  // parsed or charged again.
  if (const auto known = object_by_offset.find(group_ref); known != object_by_offset.end()) return known->second;

  // Properties compound, child objects, then the headers block ending in the two hashes.
  const ogawa::Group group = file.ReadGroup(group_ref);
  const std::size_t count = group.NumChildren();
  Charge(8 + 8 * std::uint64_t{count});
  // An object group needs at least the properties compound and the headers block: child 0 must be
  // a group and the last child must be data.
  if (count < 2 || group.IsDataChild(0) || !group.IsDataChild(count - 1)) ThrowDamaged();
  const auto block = file.ReadData(group.ChildRef(count - 1));
  Charge(block.size());

  ObjectNode node;
  node.header = header;
  node.group_offset = group_ref;
  node.properties_ref = group.ChildRef(0);
  // A block no longer than the hashes holds no child headers, so the object gets no children.
  if (block.size() > kObjectHashesSize) {
    auto headers = ParseObjectHeaders(block.first(block.size() - kObjectHashesSize), metadata_table, count - 2);
    node.children.reserve(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
      // Each child header must pair with a group child at the same position after the properties
      // compound.
      if (group.IsDataChild(i + 1)) ThrowDamaged();
      // Only the exact text "1" marks an instance.
      const bool is_instance = headers[i].metadata.Get("isInstance") == "1";
      node.children.push_back({std::move(headers[i]), group.ChildRef(i + 1), is_instance});
    }
  }
  ObjectNode& stored = objects.emplace_back(std::move(node));
  IndexNames(stored.children, [](const ChildObject& child) -> const std::string& { return child.header.name; },
             stored.children_by_name);
  object_by_offset.emplace(group_ref, objects.size() - 1);
  return objects.size() - 1;
}

std::size_t ArchiveState::CompoundNodeFor(std::uint64_t group_ref) {
  if (IsDataRef(group_ref)) ThrowDamaged();
  if (const auto known = compound_by_offset.find(group_ref); known != compound_by_offset.end()) return known->second;

  // Sub-property groups, then the headers block (absent in an empty compound).
  const ogawa::Group group = file.ReadGroup(group_ref);
  const std::size_t count = group.NumChildren();
  Charge(8 + 8 * std::uint64_t{count});
  CompoundNode node;
  node.group_offset = group_ref;
  if (count > 0) {
    // A non-empty compound must end in its headers block; the groups before it hold the
    // sub-properties, one per header.
    if (!group.IsDataChild(count - 1)) ThrowDamaged();
    const auto block = file.ReadData(group.ChildRef(count - 1));
    Charge(block.size());
    auto headers = ParsePropertyHeaders(block, metadata_table, num_time_samplings, count - 1);
    node.properties.reserve(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
      if (group.IsDataChild(i)) ThrowDamaged();
      node.properties.push_back({std::move(headers[i]), group.ChildRef(i)});
    }
  }
  CompoundNode& stored = compounds.emplace_back(std::move(node));
  IndexNames(stored.properties, [](const PropertyEntry& entry) -> const std::string& { return entry.header.name; },
             stored.by_name);
  for (const PropertyEntry& entry : stored.properties) {
    // Each copy of a name is compared with the copy the name table selects; a name whose copies
    // differ in kind or data type is recorded in differing_copies.
    const PropertyHeader& last = stored.properties[stored.by_name.at(entry.header.name)].header;
    if (!SameShape(entry.header, last)) stored.differing_copies.insert(last.name);
  }
  compound_by_offset.emplace(group_ref, compounds.size() - 1);
  return compounds.size() - 1;
}

std::size_t ArchiveState::TopNode() {
  return ObjectNodeFor(top_ref, ObjectHeader{std::string(kTopObjectName), archive_metadata});
}

std::optional<std::size_t> ArchiveState::FindChild(std::size_t parent, std::string_view name) {
  const NameTable& names = objects[parent].children_by_name;
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  if (found->second >= names.size()) ThrowDamaged();
  return found->second;
}

bool OnPath(const PathLink* path, std::uint64_t offset) {
  // Walks from `path` through each parent link until null, so a null path gives false.
  for (; path != nullptr; path = path->parent.get()) {
    if (path->group_offset == offset) return true;
  }
  return false;
}

}  // namespace abc::detail
