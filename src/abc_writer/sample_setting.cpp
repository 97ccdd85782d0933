// Setting the one sample of a scalar or array property: its blocks are written at once (or
// shared with an equal sample already written), and the property keeps their references and
// the sample's hash for its close.

#include "abc_writer/sample_setting.h"

#include "abc_writer_internal/bytes_writer.h"
#include "abc_writer_internal/node_hashes.h"
#include "abc_writer_internal/writer_state.h"

#include <stdexcept>

namespace abc {
namespace {

using detail::Node;
using detail::NodeKind;
using detail::WriterState;

Node& PropertyForSample(PropertyWriter property, bool strings) {
  Node& node = detail::OpenNode(property.State(), property.Node(), {NodeKind::Scalar, NodeKind::Array});
  if (node.samples != 0) throw std::runtime_error("Alembic property already holds its sample");
  if (IsStringPod(node.type.pod) != strings) throw std::runtime_error("Alembic sample does not match the property type");
  return node;
}

// Records a written sample: a scalar's group holds its data block, an array's the data block
// and then the dims block. Arrays also track their flags and hash the element count with the
// digest.
void RecordSample(Node& node, const detail::StoredSample& stored, std::uint64_t elements, ogawa::ChildRef dims) {
  node.sample_refs.push_back(stored.ref);
  if (node.kind == NodeKind::Array) {
    node.sample_refs.push_back(dims);
    if (elements != 1) node.scalar_like = false;
    if (elements != stored.recorded_count) node.homogeneous = false;
    node.sample_hash = detail::ArraySampleHash(elements, stored.digest);
  } else {
    node.sample_hash = stored.digest;
  }
  node.samples = 1;
}

// A string array stores its element count in a dims block right after its data block; a
// numeric array's count follows from its size, and its dims child is empty.
template <typename Strings>
void SetStringSample(PropertyWriter property, Strings values) {
  Node& node = PropertyForSample(property, true);
  const std::size_t extent = node.type.extent;
  if (node.kind == NodeKind::Scalar ? values.size() != extent : values.size() % extent != 0) {
    throw std::runtime_error("Alembic sample size does not match the property type");
  }
  WriterState& state = property.State();
  const detail::StoredSample stored = state.stored_samples.WriteStrings(state.ogawa, values);
  const std::uint64_t elements = values.size() / extent;
  ogawa::ChildRef dims = ogawa::kEmptyData;
  if (node.kind == NodeKind::Array) {
    detail::ByteBuffer count;
    detail::AppendU64(count, elements);
    dims = state.ogawa.WriteData({count});
  }
  RecordSample(node, stored, elements, dims);
}

}  // namespace

void SetSample(PropertyWriter property, std::span<const std::byte> values, std::size_t count) {
  Node& node = PropertyForSample(property, false);
  const std::size_t element_bytes = node.type.extent * PodSize(node.type.pod);
  const bool fits = values.size() % element_bytes == 0 && values.size() / element_bytes == count;
  if (!fits || (node.kind == NodeKind::Scalar && count != 1)) {
    throw std::runtime_error("Alembic sample size does not match the property type");
  }
  WriterState& state = property.State();
  const detail::StoredSample stored = state.stored_samples.WriteNumeric(state.ogawa, values, count * node.type.extent);
  RecordSample(node, stored, count, ogawa::kEmptyData);
}

void SetSample(PropertyWriter property, std::span<const std::string> values) { SetStringSample(property, values); }

void SetSample(PropertyWriter property, std::span<const std::string_view> values) { SetStringSample(property, values); }

}  // namespace abc
