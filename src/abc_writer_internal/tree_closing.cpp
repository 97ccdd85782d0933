// Finishing nodes: the order in which they close and write their blocks. Blocks are appended
// as they are written, so this order fixes every offset in the file, and the order in which
// the metadata table hands out indices; both follow the reference layout.

#include "abc_writer_internal/tree_closing.h"

#include "abc_writer_internal/node_blocks.h"
#include "abc_writer_internal/node_hashes.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace abc {
namespace {

using detail::Node;
using detail::NodeKind;
using detail::WriterState;

// Most recently created first.
void CloseChildren(WriterState& state, const std::vector<std::size_t>& children) {
  for (auto child = children.rbegin(); child != children.rend(); ++child) detail::CloseNode(state, *child);
}

// The group of its sample blocks, which were written when the sample was set.
void CloseSampledProperty(WriterState& state, Node& node) {
  node.group = state.ogawa.WriteGroup(node.sample_refs);
  state.max_samples = std::max(state.max_samples, node.samples);
  node.hash = detail::SampledPropertyHash(node);
}

// Its sub-properties, then its header block and group.
void CloseCompound(WriterState& state, Node& node) {
  CloseChildren(state, node.children);
  node.group = detail::WriteCompoundGroup(state, node);
  node.hash = detail::CompoundHash(state, node);
}

// The properties of its own compound, then its child objects; then its child headers block,
// its compound's header block and group, and last its own group.
void CloseObject(WriterState& state, std::size_t index) {
  const std::size_t compound_index = state.nodes[index].properties;
  CloseChildren(state, state.nodes[compound_index].children);
  CloseChildren(state, state.nodes[index].children);

  Node& compound = state.nodes[compound_index];
  Node& object = state.nodes[index];
  const Hash128 properties_hash = detail::PropertiesHash(state, compound);
  const ogawa::ChildRef headers = detail::WriteObjectHeaders(state, object, properties_hash);
  compound.group = detail::WriteCompoundGroup(state, compound);
  compound.open = false;
  object.group = detail::WriteObjectGroup(state, object, headers);
  object.hash = detail::ObjectHash(state, object, properties_hash);
}

}  // namespace

namespace detail {

void CloseNode(WriterState& state, std::size_t index) {
  Node& node = state.nodes[index];
  if (!node.open) return;
  switch (node.kind) {
    case NodeKind::Scalar:
    case NodeKind::Array: CloseSampledProperty(state, node); break;
    case NodeKind::Compound:
      if (state.nodes[node.parent].kind == NodeKind::Object) return;  // closes with its object
      CloseCompound(state, node);
      break;
    case NodeKind::Object: CloseObject(state, index); break;
  }
  state.nodes[index].open = false;
}

}  // namespace detail

}  // namespace abc
