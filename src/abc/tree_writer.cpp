// Creating, filling and closing the objects and properties of an archive being written.

#include "abc/archive_writer.h"
#include "abc/named_message.h"
#include "abc/writer_state.h"

#include <algorithm>
#include <stdexcept>

namespace abc {
namespace {

using detail::ByteBuffer;
using detail::Node;
using detail::NodeKind;
using detail::WriterState;

constexpr std::string_view kWrongHandle = "Alembic writer handle does not fit this call";

// Handles are indices into state.nodes. A handle passes when it is in range and names a node of a
// listed kind, even if that node is closed.
Node& RequireKind(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds) {
  if (index >= state.nodes.size()) throw std::runtime_error(std::string(kWrongHandle));
  Node& node = state.nodes[index];
  if (std::find(kinds.begin(), kinds.end(), node.kind) == kinds.end()) throw std::runtime_error(std::string(kWrongHandle));
  return node;
}

// Adds the open check, so nothing can be created under or written into a closed node.
Node& OpenNode(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds) {
  Node& node = RequireKind(state, index, kinds);
  if (!node.open) throw std::runtime_error("Alembic object or property is already closed");
  return node;
}

// Names are unique only among one node's children. A property and a child object of the same
// object may share a name, since properties live in the object's separate compound.
void RequireNewName(const Node& parent, std::string_view name, std::string_view what) {
  if (name.empty() || name.find('/') != std::string_view::npos) {
    throw std::runtime_error(NamedMessage("Invalid Alembic " + std::string(what) + " name: ", name));
  }
  if (parent.child_names.contains(name)) {
    throw std::runtime_error(NamedMessage("Duplicate Alembic " + std::string(what) + " name: ", name));
  }
}

// Appends the node without linking it to the parent. push_back can reallocate, so no Node
// reference may be held across this call.
std::size_t AddNode(WriterState& state, NodeKind kind, std::size_t parent, std::string_view name, std::string metadata) {
  Node node;
  node.kind = kind;
  node.parent = parent;
  node.name = name;
  node.metadata = std::move(metadata);
  state.nodes.push_back(std::move(node));
  return state.nodes.size() - 1;
}

// child_names feeds the duplicate check, and children keeps creation order, which later fixes the
// order of headers and groups.
void AddChild(WriterState& state, std::size_t parent, std::size_t child) {
  Node& node = state.nodes[parent];
  node.children.push_back(child);
  node.child_names.emplace(state.nodes[child].name);
}

// Metadata is serialized once here, and headers and hashes later use this text.
std::size_t AddProperty(CompoundWriter parent, std::string_view name, NodeKind kind, const MetaData& metadata) {
  WriterState& state = parent.State();
  OpenNode(state, parent.Node(), {NodeKind::Compound});
  RequireNewName(state.nodes[parent.Node()], name, "property");
  std::string text = metadata.Serialize();
  const std::size_t index = AddNode(state, kind, parent.Node(), name, std::move(text));
  AddChild(state, parent.Node(), index);
  return index;
}

PropertyWriter AddSampledProperty(CompoundWriter parent, std::string_view name, NodeKind kind, DataType type,
                                  const MetaData& metadata) {
  // A zero extent would make the size checks in SetSample and SetStringSample divide by zero.
  if (static_cast<std::uint8_t>(type.pod) >= kPodCount || type.extent == 0) {
    throw std::runtime_error("Invalid Alembic data type");
  }
  if (type.pod == Pod::Wstring) throw std::runtime_error("Wide string Alembic properties are not supported");
  const std::size_t index = AddProperty(parent, name, kind, metadata);
  parent.State().nodes[index].type = type;
  return PropertyWriter(parent.State(), index);
}

Node& PropertyForSample(PropertyWriter property, bool strings) {
  Node& node = OpenNode(property.State(), property.Node(), {NodeKind::Scalar, NodeKind::Array});
  // Each property takes a single sample, so a second SetSample throws.
  if (node.samples != 0) throw std::runtime_error("Alembic property already holds its sample");
  // String PODs need the string overloads and numeric PODs the byte overload.
  if (IsStringPod(node.type.pod) != strings) throw std::runtime_error("Alembic sample does not match the property type");
  return node;
}

// Records a written sample: its block (and for arrays its dims) in the property's group,
// the array flags, and the sample's hash.
void RecordSample(Node& node, const detail::StoredSample& stored, std::uint64_t elements, ogawa::ChildRef dims) {
  node.sample_refs.push_back(stored.ref);
  // Array groups hold data and dims refs in pairs, while scalar groups hold only data refs.
  if (node.kind == NodeKind::Array) {
    node.sample_refs.push_back(dims);
    // RecordSample only ever clears these two flags.
    if (elements != 1) node.scalar_like = false;
    if (elements != stored.recorded_count) node.homogeneous = false;
    ByteBuffer input;
    detail::AppendU64(input, elements);
    detail::AppendBytes(input, std::as_bytes(std::span(stored.digest)));
    // An array's sample hash covers the element count as a u64 followed by the stored digest, so
    // the same data split into different counts gives different hash input.
    node.sample_hash = SpookyHash128(input);
  } else {
    node.sample_hash = stored.digest;
  }
  // Marks the property as holding its one sample, which blocks later SetSample calls.
  node.samples = 1;
}

template <typename Strings>
void SetStringSample(PropertyWriter property, Strings values) {
  Node& node = PropertyForSample(property, true);
  const std::size_t extent = node.type.extent;
  // Example: with extent 2, a scalar takes exactly 2 strings and an array takes 6 strings as 3
  // elements; 5 strings fail either way.
  if (node.kind == NodeKind::Scalar ? values.size() != extent : values.size() % extent != 0) {
    throw std::runtime_error("Alembic sample size does not match the property type");
  }
  WriterState& state = property.State();
  const detail::StoredSample stored = state.stored_samples.WriteStrings(state.ogawa, values);
  const std::uint64_t elements = values.size() / extent;
  ogawa::ChildRef dims = ogawa::kEmptyData;
  // Only string arrays get an explicit dims block holding the u64 element count. Numeric arrays
  // record the empty data ref instead.
  if (node.kind == NodeKind::Array) {
    ByteBuffer count;
    detail::AppendU64(count, elements);
    dims = state.ogawa.WriteData({count});
  }
  RecordSample(node, stored, elements, dims);
}

// ---- Closing ----

ByteBuffer SubHashes(const WriterState& state, const Node& parent) {
  // Concatenates the children's 16-byte hashes in creation order, so every child must already be
  // closed to have its hash.
  ByteBuffer hashes;
  for (std::size_t child : parent.children) detail::AppendBytes(hashes, std::as_bytes(std::span(state.nodes[child].hash)));
  return hashes;
}

detail::PropertyRecord RecordOf(const Node& node) {
  detail::PropertyRecord record;
  record.name = node.name;
  record.metadata = node.metadata;
  switch (node.kind) {
    case NodeKind::Scalar: record.type = PropertyType::Scalar; break;
    case NodeKind::Array: record.type = PropertyType::Array; break;
    // Only properties reach this, so the default covers compounds.
    default: record.type = PropertyType::Compound; break;
  }
  record.data_type = node.type;
  record.samples = node.samples;
  record.scalar_like = node.scalar_like;
  record.homogeneous = node.homogeneous;
  return record;
}

// A compound's header block and group; nothing (the empty group) without sub-properties.
// Metadata indices are taken here, in sub-property order.
ogawa::ChildRef WriteCompoundGroup(WriterState& state, const Node& compound) {
  // Headers are appended in the same order as the child groups, and the headers block comes last
  // in the group.
  if (compound.children.empty()) return ogawa::kEmptyGroup;
  ByteBuffer headers;
  std::vector<ogawa::ChildRef> children;
  for (std::size_t child : compound.children) {
    const Node& property = state.nodes[child];
    detail::AppendPropertyHeader(headers, RecordOf(property), state.metadata_table.IndexOf(property.metadata));
    children.push_back(property.group);
  }
  children.push_back(state.ogawa.WriteData({headers}));
  return state.ogawa.WriteGroup(children);
}

void CloseChildren(WriterState& state, const std::vector<std::size_t>& children) {
  // Closes from the last-created child to the first. Compounds take metadata indices as they
  // close, so this order decides which strings enter the table first.
  for (auto child = children.rbegin(); child != children.rend(); ++child) detail::CloseNode(state, *child);
}

// Hash input of a sampled property: name, metadata, data type, the default time sampling,
// then the folded sample hashes if there are samples.
void CloseSampledProperty(WriterState& state, Node& node) {
  // A property without a sample gets a group built from an empty ref list.
  node.group = state.ogawa.WriteGroup(node.sample_refs);
  // Tracks the largest sample count over every property closed so far.
  state.max_samples = std::max(state.max_samples, node.samples);
  ByteBuffer input;
  detail::AppendText(input, node.name);
  detail::AppendText(input, node.metadata);
  detail::AppendU8(input, static_cast<std::uint8_t>(node.type.pod));
  detail::AppendU8(input, node.type.extent);
  // Scalars add one zero byte that arrays lack, so otherwise identical scalar and array properties
  // hash differently.
  if (node.kind == NodeKind::Scalar) detail::AppendU8(input, 0);
  detail::AppendDefaultTimeSampling(input);
  if (node.samples > 0) detail::AppendBytes(input, std::as_bytes(std::span(node.sample_hash)));
  node.hash = SpookyHash128(input);
}

void CloseCompound(WriterState& state, Node& node) {
  // Children close first so their groups and hashes exist for the group and hash built below.
  CloseChildren(state, node.children);
  node.group = WriteCompoundGroup(state, node);
  // The hash input starts with the sub-property hashes, so any change below a compound changes its
  // hash.
  ByteBuffer input = SubHashes(state, node);
  detail::AppendText(input, node.name);
  detail::AppendText(input, node.metadata);
  node.hash = SpookyHash128(input);
}

// Child-object headers, then the properties hash and the children hash (zeros without
// children). Metadata indices of the children are taken here.
ogawa::ChildRef WriteObjectHeaders(WriterState& state, const Node& object, const Hash128& properties_hash) {
  ByteBuffer block;
  for (std::size_t child : object.children) {
    const Node& child_object = state.nodes[child];
    detail::AppendObjectHeader(block, child_object.name, child_object.metadata,
                               state.metadata_table.IndexOf(child_object.metadata));
  }
  detail::AppendBytes(block, std::as_bytes(std::span(properties_hash)));
  // Zero-filled when the object has no children, so the block always ends with 32 hash bytes.
  Hash128 children_hash{};
  // The children hash is the hash of the concatenated child-object hashes.
  if (!object.children.empty()) children_hash = SpookyHash128(SubHashes(state, object));
  detail::AppendBytes(block, std::as_bytes(std::span(children_hash)));
  return state.ogawa.WriteData({block});
}

void CloseObject(WriterState& state, std::size_t index) {
  // The object's property compound is not in its children list and is reached through properties.
  const std::size_t compound_index = state.nodes[index].properties;
  // Properties close before child objects, and both close before anything of this object is
  // written.
  CloseChildren(state, state.nodes[compound_index].children);
  CloseChildren(state, state.nodes[index].children);

  Node& compound = state.nodes[compound_index];
  Node& object = state.nodes[index];
  // The hash is taken over the sub-property hashes, because CloseCompound never runs for an
  // object's own compound.
  const Hash128 properties_hash = SpookyHash128(SubHashes(state, compound));
  // Headers are written before the compound group, so child-object metadata gets table indices
  // before the object's sub-properties do.
  const ogawa::ChildRef headers = WriteObjectHeaders(state, object, properties_hash);
  compound.group = WriteCompoundGroup(state, compound);
  // Marked closed here, because CloseNode leaves an object's compound open.
  compound.open = false;

  // Object group order: the properties compound group, each child object's group, then the headers
  // block.
  std::vector<ogawa::ChildRef> children = {compound.group};
  for (std::size_t child : object.children) children.push_back(state.nodes[child].group);
  children.push_back(headers);
  object.group = state.ogawa.WriteGroup(children);

  // Object hash input: child hashes, properties hash, metadata, then name; a compound instead puts
  // name before metadata.
  ByteBuffer input = SubHashes(state, object);
  detail::AppendBytes(input, std::as_bytes(std::span(properties_hash)));
  detail::AppendText(input, object.metadata);
  detail::AppendText(input, object.name);
  object.hash = SpookyHash128(input);
}

}  // namespace

namespace detail {

void CloseNode(WriterState& state, std::size_t index) {
  Node& node = state.nodes[index];
  // Closing a closed node does nothing, so a parent can close children that were already closed.
  if (!node.open) return;
  switch (node.kind) {
    case NodeKind::Scalar:
    case NodeKind::Array: CloseSampledProperty(state, node); break;
    case NodeKind::Compound:
      // An object's property compound stays open here and is finished by CloseObject.
      if (state.nodes[node.parent].kind == NodeKind::Object) return;  // closes with its object
      CloseCompound(state, node);
      break;
    case NodeKind::Object: CloseObject(state, index); break;
  }
  state.nodes[index].open = false;
}

}  // namespace detail

ObjectWriter CreateObject(ObjectWriter parent, std::string_view name, const MetaData& metadata) {
  WriterState& state = parent.State();
  OpenNode(state, parent.Node(), {NodeKind::Object});
  RequireNewName(state.nodes[parent.Node()], name, "object");
  std::string text = metadata.Serialize();
  const std::size_t object = AddNode(state, NodeKind::Object, parent.Node(), name, std::move(text));
  // Each object gets a hidden property compound with an empty name and a copy of the object's
  // metadata text. It is linked through properties rather than as a child, and the text is copied
  // into the argument before push_back can move the nodes.
  const std::size_t compound = AddNode(state, NodeKind::Compound, object, "", state.nodes[object].metadata);
  state.nodes[object].properties = compound;
  // Only the object is registered under the parent, so the compound's empty name never enters
  // child_names.
  AddChild(state, parent.Node(), object);
  return ObjectWriter(state, object);
}

CompoundWriter Properties(ObjectWriter object) {
  // Fails once the object is closed.
  const Node& node = OpenNode(object.State(), object.Node(), {NodeKind::Object});
  return CompoundWriter(object.State(), node.properties);
}

CompoundWriter CreateCompound(CompoundWriter parent, std::string_view name, const MetaData& metadata) {
  // A nested compound is a property of its parent and closes either on its own or with its parent.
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

void SetSample(PropertyWriter property, std::span<const std::byte> values, std::size_t count) {
  Node& node = PropertyForSample(property, false);
  // Example: extent 3 and a 4-byte POD give 12-byte elements, so 24 bytes with count 2 fit and 20
  // bytes fail.
  const std::size_t element_bytes = node.type.extent * PodSize(node.type.pod);
  const bool fits = values.size() % element_bytes == 0 && values.size() / element_bytes == count;
  if (!fits || (node.kind == NodeKind::Scalar && count != 1)) {
    throw std::runtime_error("Alembic sample size does not match the property type");
  }
  WriterState& state = property.State();
  // The store receives the number of POD values, which is count times extent.
  const detail::StoredSample stored = state.stored_samples.WriteNumeric(state.ogawa, values, count * node.type.extent);
  RecordSample(node, stored, count, ogawa::kEmptyData);
}

void SetSample(PropertyWriter property, std::span<const std::string> values) { SetStringSample(property, values); }

void SetSample(PropertyWriter property, std::span<const std::string_view> values) { SetStringSample(property, values); }

void Close(PropertyWriter property) {
  // Only the kind is checked, not openness, so closing twice is harmless.
  RequireKind(property.State(), property.Node(), {NodeKind::Scalar, NodeKind::Array});
  detail::CloseNode(property.State(), property.Node());
}

void Close(CompoundWriter compound) {
  // Closing an object's property compound this way does nothing, since it closes with its object.
  RequireKind(compound.State(), compound.Node(), {NodeKind::Compound});
  detail::CloseNode(compound.State(), compound.Node());
}

void Close(ObjectWriter object) {
  RequireKind(object.State(), object.Node(), {NodeKind::Object});
  // The top object is closed by the archive itself.
  if (object.Node() == detail::kTopObject) throw std::runtime_error("The top Alembic object closes with its archive");
  detail::CloseNode(object.State(), object.Node());
}

}  // namespace abc
