// Creating the objects and properties of an archive being written: each becomes a node of
// the tree, appended to its parent's children in creation order.

#include "abc_writer/node_creation.h"

#include "abc_format/named_message.h"
#include "abc_writer_internal/writer_state.h"

#include <stdexcept>
#include <string>

namespace abc {
namespace {

using detail::Node;
using detail::NodeKind;
using detail::WriterState;

// Example: a second "P" under the same compound throws "Duplicate Alembic property name"; an empty
// name or one such as "a/b" throws "Invalid". Objects and properties are checked against the same
// parent's set, filled by AddChild.
void RequireNewName(const Node& parent, std::string_view name, std::string_view what) {
  if (name.empty() || name.find('/') != std::string_view::npos) {
    throw std::runtime_error(NamedMessage("Invalid Alembic " + std::string(what) + " name: ", name));
  }
  if (parent.child_names.contains(name)) {
    throw std::runtime_error(NamedMessage("Duplicate Alembic " + std::string(what) + " name: ", name));
  }
}

// Appends a node without linking it to its parent; the returned index is its position, the last in
// nodes. push_back may reallocate, so a Node reference taken before this call must not be used
// after it.
std::size_t AddNode(WriterState& state, NodeKind kind, std::size_t parent, std::string_view name, std::string metadata) {
  Node node;
  node.kind = kind;
  node.parent = parent;
  node.name = name;
  node.metadata = std::move(metadata);
  state.nodes.push_back(std::move(node));
  return state.nodes.size() - 1;
}

// Recording the name here is what lets RequireNewName reject a later sibling with the same name.
void AddChild(WriterState& state, std::size_t parent, std::size_t child) {
  Node& node = state.nodes[parent];
  node.children.push_back(child);
  node.child_names.emplace(state.nodes[child].name);
}

// The parent must be an open compound; it is checked, then the name, all before anything is
// appended, so a throwing call leaves the tree unchanged.
std::size_t AddProperty(CompoundWriter parent, std::string_view name, NodeKind kind, const MetaData& metadata) {
  WriterState& state = parent.State();
  detail::OpenNode(state, parent.Node(), {NodeKind::Compound});
  RequireNewName(state.nodes[parent.Node()], name, "property");
  std::string text = metadata.Serialize();
  const std::size_t index = AddNode(state, kind, parent.Node(), name, std::move(text));
  AddChild(state, parent.Node(), index);
  return index;
}

PropertyWriter AddSampledProperty(CompoundWriter parent, std::string_view name, NodeKind kind, DataType type,
                                  const MetaData& metadata) {
  // Rejects a POD value outside the enumeration and an extent of zero before any node exists.
  if (static_cast<std::uint8_t>(type.pod) >= kPodCount || type.extent == 0) {
    throw std::runtime_error("Invalid Alembic data type");
  }
  if (type.pod == Pod::Wstring) throw std::runtime_error("Wide string Alembic properties are not supported");
  const std::size_t index = AddProperty(parent, name, kind, metadata);
  // The type is set after AddProperty, which takes none; sample setting later reads it for size
  // checks.
  parent.State().nodes[index].type = type;
  return PropertyWriter(parent.State(), index);
}

}  // namespace

ObjectWriter CreateObject(ObjectWriter parent, std::string_view name, const MetaData& metadata) {
  WriterState& state = parent.State();
  detail::OpenNode(state, parent.Node(), {NodeKind::Object});
  RequireNewName(state.nodes[parent.Node()], name, "object");
  std::string text = metadata.Serialize();
  const std::size_t object = AddNode(state, NodeKind::Object, parent.Node(), name, std::move(text));
  // The metadata parameter is copied from the object's text before AddNode's push_back runs, so
  // growing nodes cannot invalidate it. The compound has an empty name and is never added to the
  // object's children; it is reached only through properties.
  const std::size_t compound = AddNode(state, NodeKind::Compound, object, "", state.nodes[object].metadata);
  state.nodes[object].properties = compound;
  AddChild(state, parent.Node(), object);
  return ObjectWriter(state, object);
}

// Returns the compound recorded at creation, after requiring the object to be still open.
CompoundWriter Properties(ObjectWriter object) {
  const Node& node = detail::OpenNode(object.State(), object.Node(), {NodeKind::Object});
  return CompoundWriter(object.State(), node.properties);
}

CompoundWriter CreateCompound(CompoundWriter parent, std::string_view name, const MetaData& metadata) {
  return CompoundWriter(parent.State(), AddProperty(parent, name, NodeKind::Compound, metadata));
}

PropertyWriter CreateScalarProperty(CompoundWriter parent, std::string_view name, DataType type,
                                    const MetaData& metadata) {
  return AddSampledProperty(parent, name, NodeKind::Scalar, type, metadata);
}

PropertyWriter CreateArrayProperty(CompoundWriter parent, std::string_view name, DataType type,
                                   const MetaData& metadata) {
  return AddSampledProperty(parent, name, NodeKind::Array, type, metadata);
}

}  // namespace abc
