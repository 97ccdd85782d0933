/*
 * Builds each hash input by appending fields to a byte buffer and hashing it with SpookyHash.
 * Child hashes are read from the node vector, so each child must be closed first.
 */
#include "abc_writer_internal/node_hashes.h"

#include "abc_writer_internal/bytes_writer.h"
#include "abc_writer_internal/header_writer.h"
#include "abc_writer_internal/spooky_hash.h"

#include <span>

namespace abc::detail {
namespace {

// The hashes of `parent`'s children, back to back in creation order.
ByteBuffer ChildHashes(const WriterState& state, const Node& parent) {
  ByteBuffer hashes;
  // Each child's hash as stored when it closed, 16 bytes apiece.
  for (std::size_t child : parent.children) AppendHash(hashes, state.nodes[child].hash);
  return hashes;
}

}  // namespace

Hash128 ArraySampleHash(std::uint64_t elements, const Hash128& digest) {
  ByteBuffer input;
  AppendU64(input, elements);
  AppendHash(input, digest);
  return SpookyHash128(input);
}

Hash128 SampledPropertyHash(const Node& property) {
  ByteBuffer input;
  AppendText(input, property.name);
  AppendText(input, property.metadata);
  AppendU8(input, static_cast<std::uint8_t>(property.type.pod));
  AppendU8(input, property.type.extent);
  // Only scalars get this byte, so a scalar and an array with otherwise equal fields hash
  // different inputs.
  if (property.kind == NodeKind::Scalar) AppendU8(input, 0);
  AppendDefaultTimeSampling(input);
  // A property with no sample contributes no sample hash.
  if (property.samples > 0) AppendHash(input, property.sample_hash);
  return SpookyHash128(input);
}

Hash128 CompoundHash(const WriterState& state, const Node& compound) {
  ByteBuffer input = ChildHashes(state, compound);
  AppendText(input, compound.name);
  AppendText(input, compound.metadata);
  return SpookyHash128(input);
}

Hash128 PropertiesHash(const WriterState& state, const Node& compound) {
  return SpookyHash128(ChildHashes(state, compound));
}

Hash128 ChildrenHash(const WriterState& state, const Node& object) {
  // No children gives 16 zero bytes rather than the hash of an empty input.
  if (object.children.empty()) return Hash128{};
  return SpookyHash128(ChildHashes(state, object));
}

Hash128 ObjectHash(const WriterState& state, const Node& object, const Hash128& properties_hash) {
  ByteBuffer input = ChildHashes(state, object);
  AppendHash(input, properties_hash);
  AppendText(input, object.metadata);
  AppendText(input, object.name);
  return SpookyHash128(input);
}

}  // namespace abc::detail
