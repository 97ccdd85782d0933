/*
 * Writes the header block and group of a closed compound or object through the Ogawa writer. Each
 * child's group reference and hash are taken from the node vector. Headers get their metadata
 * slots from the archive-wide table as they are written, in child order, so the order of calls
 * decides the slot numbers.
 */
#include "abc_writer_internal/node_blocks.h"

#include "abc_format/archive_format.h"
#include "abc_writer_internal/bytes_writer.h"
#include "abc_writer_internal/header_writer.h"
#include "abc_writer_internal/node_hashes.h"

#include <span>
#include <vector>

namespace abc::detail {
namespace {

static_assert(2 * sizeof(Hash128) == kObjectHashesSize, "the child headers block ends in two hashes");

// Any kind other than Scalar or Array, objects included, is recorded as a compound.
PropertyRecord RecordOf(const Node& node) {
  PropertyRecord record;
  record.name = node.name;
  record.metadata = node.metadata;
  switch (node.kind) {
    case NodeKind::Scalar: record.type = PropertyType::Scalar; break;
    case NodeKind::Array: record.type = PropertyType::Array; break;
    default: record.type = PropertyType::Compound; break;
  }
  record.data_type = node.type;
  record.samples = node.samples;
  record.scalar_like = node.scalar_like;
  record.homogeneous = node.homogeneous;
  return record;
}

}  // namespace

ogawa::ChildRef WriteCompoundGroup(WriterState& state, const Node& compound) {
  // With no children, no block is written and the empty group stands in.
  if (compound.children.empty()) return ogawa::kEmptyGroup;
  ByteBuffer headers;
  std::vector<ogawa::ChildRef> children;
  for (std::size_t child : compound.children) {
    const Node& property = state.nodes[child];
    AppendPropertyHeader(headers, RecordOf(property), state.metadata_table.IndexOf(property.metadata));
    children.push_back(property.group);
  }
  // The headers block is written after the children's groups already exist, and it goes last in
  // the group.
  children.push_back(state.ogawa.WriteData({headers}));
  return state.ogawa.WriteGroup(children);
}

ogawa::ChildRef WriteObjectHeaders(WriterState& state, const Node& object, const Hash128& properties_hash) {
  ByteBuffer block;
  for (std::size_t child : object.children) {
    const Node& child_object = state.nodes[child];
    AppendObjectHeader(block, child_object.name, child_object.metadata, state.metadata_table.IndexOf(child_object.metadata));
  }
  AppendHash(block, properties_hash);
  // ChildrenHash reads each child object's stored hash, so the children must already be closed.
  AppendHash(block, ChildrenHash(state, object));
  return state.ogawa.WriteData({block});
}

ogawa::ChildRef WriteObjectGroup(WriterState& state, const Node& object, ogawa::ChildRef headers) {
  std::vector<ogawa::ChildRef> children = {state.nodes[object.properties].group};
  for (std::size_t child : object.children) children.push_back(state.nodes[child].group);
  children.push_back(headers);
  return state.ogawa.WriteGroup(children);
}

}  // namespace abc::detail
