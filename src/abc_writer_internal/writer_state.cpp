/*
 * Looks up a node by handle, checking in turn that it exists and is of an allowed kind, and for
 * OpenNode that it is still open.
 */
#include "abc_writer_internal/writer_state.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace abc::detail {
namespace {

constexpr std::string_view kWrongHandle = "Alembic writer handle does not fit this call";

}  // namespace

Node& RequireKind(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds) {
  // The bounds check comes first, so an out-of-range index throws before the vector is read.
  if (index >= state.nodes.size()) throw std::runtime_error(std::string(kWrongHandle));
  Node& node = state.nodes[index];
  if (std::find(kinds.begin(), kinds.end(), node.kind) == kinds.end()) throw std::runtime_error(std::string(kWrongHandle));
  return node;
}

Node& OpenNode(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds) {
  Node& node = RequireKind(state, index, kinds);
  if (!node.open) throw std::runtime_error("Alembic object or property is already closed");
  return node;
}

}  // namespace abc::detail
