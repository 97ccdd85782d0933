/*
 * Implements the reader handles over the parsed ArchiveState. A CompoundReader or ObjectReader
 * holds a state pointer, a node index and a PathLink chain of group offsets from where its walk
 * began. Each step to a child extends that chain through Extend, which caps the depth, so Child
 * and Compound can reject a target already on the path and a looping file fails as damaged. Sample
 * reads check the property's kind and index, locate the stored slot, fetch the slot's data
 * children from the property's group, charge the work budget, and then decode.
 */
#include "abc_reader/archive_reader.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader_internal/archive_reader_state.h"
#include "abc_reader_internal/instance_resolution.h"
#include "abc_reader_internal/sample_reader.h"

#include <stdexcept>
#include <string>

namespace abc {

namespace {

using detail::ArchiveState;
using detail::PathLink;
using detail::PropertyEntry;

// Fixed costs charged against the work budget per child visit and per sample read.
constexpr std::uint64_t kVisitCost = 64;
// Each sample read charges this plus the bytes it read, so large samples cost more than small
// ones.
constexpr std::uint64_t kSampleCost = 64;

// A function-local static gives an invalid object's Metadata a reference that outlives the call.
const MetaData& EmptyMetaData() {
  static const MetaData empty;
  return empty;
}

// The first link has depth 0 and each extension adds one: Top is 0 and its child is 1; passing
// detail::kMaxDepth throws.
std::shared_ptr<const PathLink> Extend(const std::shared_ptr<const PathLink>& path, std::uint64_t offset) {
  const std::size_t depth = path ? path->depth + 1 : 0;
  if (depth > detail::kMaxDepth) throw std::runtime_error(std::string(kHierarchyTooDeep));
  return std::make_shared<const PathLink>(PathLink{offset, depth, path});
}

// Checks that a sample may be read and returns its stored slot.
std::uint64_t SlotOf(const PropertyEntry& entry, std::uint64_t sample_index) {
  // An empty property is reported by name before the generic index check can throw.
  if (entry.header.num_samples == 0) ThrowPropertyWithoutSamples(entry.header.name);
  if (sample_index >= entry.header.num_samples) throw std::out_of_range("Alembic sample index out of range");
  return detail::StoredSlot(entry.header, sample_index);
}

// The data references of stored slot `slot`: one child per slot for scalars, two (data,
// dims) for arrays.
std::uint64_t SampleChildRef(const ogawa::Group& group, std::uint64_t child) {
  // A child past the group's end, or a reference that is not data, means the file does not hold
  // the sample intact.
  if (child >= group.NumChildren()) ThrowDamaged();
  const std::uint64_t ref = group.ChildRef(child);
  if (!ogawa::IsDataRef(ref)) ThrowDamaged();
  return ref;
}

ArraySample ReadArraySample(ArchiveState& state, const PropertyEntry& entry, std::uint64_t sample_index) {
  if (entry.header.type != PropertyType::Array) ThrowPropertyTypeMismatch(entry.header.name);
  const std::uint64_t slot = SlotOf(entry, sample_index);
  const ogawa::Group group = state.file.ReadGroup(entry.group_ref);
  // Array slot s uses children 2s (data) and 2s+1 (dims); for example, slot 3 reads children 6 and
  // 7.
  const auto block = state.file.ReadData(SampleChildRef(group, 2 * slot));
  const auto dims = state.file.ReadData(SampleChildRef(group, 2 * slot + 1));
  // The charge comes after both reads: 64 plus the dims bytes plus the data bytes.
  state.Charge(kSampleCost + dims.size() + block.size());
  return detail::DecodeArraySample(block, dims, entry.header.data_type);
}

}  // namespace

// Every default instance shares one empty map, so map_ is never null and Get and Map dereference
// it without a check.
SharedMetaData::SharedMetaData() {
  static const auto empty = std::make_shared<const MetaData>();
  map_ = empty;
}

// --- CompoundReader ---

CompoundReader::CompoundReader(detail::ArchiveState* state, std::size_t node,
                               std::shared_ptr<const detail::PathLink> path)
    : state_(state), node_(node), path_(std::move(path)) {}

// This counts distinct names, while Entry bounds-checks against all stored headers, so a found
// index may exceed this count.
std::size_t CompoundReader::NumProperties() const { return state_ ? state_->compounds[node_].by_name.size() : 0; }

const PropertyEntry& CompoundReader::Entry(std::size_t i) const {
  if (!state_ || i >= state_->compounds[node_].properties.size()) {
    throw std::out_of_range("Alembic property index out of range");
  }
  return state_->compounds[node_].properties[i];
}

const PropertyHeader& CompoundReader::Header(std::size_t i) const { return Entry(i).header; }

// An invalid compound finds nothing rather than throwing.
std::optional<std::size_t> CompoundReader::IndexOf(std::string_view name) const {
  if (!state_) return std::nullopt;
  const detail::CompoundNode& node = state_->compounds[node_];
  const auto found = node.by_name.find(name);
  if (found == node.by_name.end()) return std::nullopt;
  // A property lookup accepts the position just past the listing; an object lookup does not.
  if (found->second > node.by_name.size()) ThrowDamaged();
  // The listing would show one of the copies and a lookup read another.
  if (node.differing_copies.contains(name)) ThrowPropertyTypeMismatch(name);
  return found->second;
}

const PropertyHeader* CompoundReader::Find(std::string_view name) const {
  const auto index = IndexOf(name);
  return index ? &Header(*index) : nullptr;
}

CompoundReader CompoundReader::Compound(std::string_view name) const {
  const auto index = IndexOf(name);
  // Unlike Compound(i), a missing or non-compound name gives an invalid reader instead of
  // throwing.
  if (!index || Header(*index).type != PropertyType::Compound) return {};
  return Compound(*index);
}

CompoundReader CompoundReader::Compound(std::size_t i) const {
  const PropertyEntry& entry = Entry(i);
  const std::uint64_t parent_offset = state_->compounds[node_].group_offset;
  if (entry.header.type != PropertyType::Compound) ThrowPropertyTypeMismatch(entry.header.name);
  const std::size_t child = state_->CompoundNodeFor(entry.group_ref);
  const std::uint64_t offset = state_->compounds[child].group_offset;
  // A cycle needs at least one reference that does not point backwards in the file.
  if (offset != 0 && offset >= parent_offset && detail::OnPath(path_.get(), offset)) ThrowDamaged();
  return CompoundReader(state_, child, Extend(path_, offset));
}

ScalarSample CompoundReader::ReadScalar(std::size_t i, std::uint64_t sample_index) const {
  const PropertyEntry& entry = Entry(i);
  if (entry.header.type != PropertyType::Scalar) ThrowPropertyTypeMismatch(entry.header.name);
  const std::uint64_t slot = SlotOf(entry, sample_index);
  const ogawa::Group group = state_->file.ReadGroup(entry.group_ref);
  // A scalar's slot s is child s of the property's group.
  const auto block = state_->file.ReadData(SampleChildRef(group, slot));
  state_->Charge(kSampleCost + block.size());
  return detail::DecodeScalarSample(block, entry.header.data_type);
}

ArraySample CompoundReader::ReadArray(std::size_t i, std::uint64_t sample_index) const {
  const PropertyEntry& entry = Entry(i);
  return ReadArraySample(*state_, entry, sample_index);
}

// --- ObjectReader ---

ObjectReader::ObjectReader(detail::ArchiveState* state, std::optional<std::size_t> node,
                           std::shared_ptr<const detail::PathLink> path)
    : state_(state), node_(node), path_(std::move(path)) {}

const MetaData& ObjectReader::Metadata() const {
  return node_ ? state_->objects[*node_].header.metadata.Map() : EmptyMetaData();
}

std::size_t ObjectReader::NumChildren() const { return node_ ? state_->objects[*node_].children_by_name.size() : 0; }

ObjectReader ObjectReader::Child(std::size_t i) const {
  // An invalid object and an index past the end both throw the same out_of_range.
  if (!node_) throw std::out_of_range("Alembic child index out of range");
  if (i >= NumChildren()) throw std::out_of_range("Alembic child index out of range");
  const detail::ObjectNode& node = state_->objects[*node_];
  const detail::ChildObject& child = node.children[i];
  // The visit is charged before instance resolution, so even a visit that yields an invalid object
  // costs budget.
  state_->Charge(kVisitCost);
  const std::size_t stored = state_->ObjectNodeFor(child.group_ref, child.header);
  std::size_t target = stored;
  if (child.is_instance) {
    const auto resolved = detail::ResolveInstance(*state_, stored);
    // An unresolvable instance is not an error; it yields an invalid object with no path.
    if (!resolved) return ObjectReader(state_, std::nullopt, nullptr);
    // An instance whose path names itself stands for itself.
    target = *resolved;
  }
  const std::uint64_t offset = state_->objects[target].group_offset;
  // An instance may point anywhere; a plain child can only close a cycle by pointing
  // forwards in the file.
  const bool may_cycle = child.is_instance || offset >= node.group_offset;
  if (may_cycle && detail::OnPath(path_.get(), offset)) ThrowDamaged();
  return ObjectReader(state_, target, Extend(path_, offset));
}

CompoundReader ObjectReader::Properties() const {
  if (!node_) return {};
  const std::size_t compound = state_->CompoundNodeFor(state_->objects[*node_].properties_ref);
  // The path starts afresh at the compound's own offset, so compound cycle checks see only
  // compounds reached from this object's properties.
  return CompoundReader(state_, compound, Extend(nullptr, state_->compounds[compound].group_offset));
}

// --- ArchiveReader ---

ArchiveReader::ArchiveReader(std::span<const std::byte> file) : state_(std::make_unique<detail::ArchiveState>(file)) {}
// These are defaulted here because ArchiveState is only forward-declared in the header, and
// unique_ptr needs the complete type to destroy it.
ArchiveReader::~ArchiveReader() = default;
ArchiveReader::ArchiveReader(ArchiveReader&&) noexcept = default;
ArchiveReader& ArchiveReader::operator=(ArchiveReader&&) noexcept = default;

ObjectReader ArchiveReader::Top() const {
  const std::size_t top = state_->TopNode();
  // The top object's path starts at its own group offset, so a child pointing back to the top is
  // caught as a cycle.
  return ObjectReader(state_.get(), top, Extend(nullptr, state_->objects[top].group_offset));
}

const MetaData& ArchiveReader::Metadata() const { return state_->archive_metadata.Map(); }

}  // namespace abc
