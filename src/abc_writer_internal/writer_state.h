#pragma once
// Internal state of an archive being written: the tree of objects and properties, each
// node's results once it is closed, the archive-wide written-sample map and the indexed
// metadata table.

#include "abc_format/data_type.h"
#include "abc_writer_internal/hash128.h"
#include "abc_writer_internal/header_writer.h"
#include "abc_writer_internal/sample_writer.h"
#include "ogawa/ogawa_writer.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace abc::detail {

enum class NodeKind : std::uint8_t { Object, Compound, Scalar, Array };

// One object, compound or property. Handles refer to nodes by index; nodes are never removed.
// They sit in a vector, so a reference to a node lasts only until the next node is added.
struct Node {
  NodeKind kind = NodeKind::Object;
  std::size_t parent = 0;            // object of an object or its own compound; compound of a property
  std::string name;
  std::string metadata;              // serialized text
  bool open = true;
  std::vector<std::size_t> children;  // child objects of an object, sub-properties of a compound
  std::set<std::string, std::less<>> child_names;
  std::size_t properties = 0;        // an object's own compound

  // Scalar and array properties.
  DataType type;
  std::uint32_t samples = 0;
  bool scalar_like = true;   // arrays: every written sample had one element
  bool homogeneous = true;   // arrays: every written sample matched its block's recorded count
  std::vector<ogawa::ChildRef> sample_refs;  // data (then dims, for arrays) of each stored sample
  Hash128 sample_hash{};                     // of the one sample a property holds

  // Results of closing, read by the parent when it closes.
  ogawa::ChildRef group = ogawa::kEmptyGroup;
  Hash128 hash{};
};

inline constexpr std::size_t kTopObject = 0;

struct WriterState {
  explicit WriterState(std::ostream& out) : ogawa(out) {}

  ogawa::OgawaWriter ogawa;
  std::vector<Node> nodes;
  SampleStore stored_samples;
  MetadataTableBuilder metadata_table;
  std::uint32_t max_samples = 0;  // of the default time sampling
  std::string archive_metadata;
  ogawa::ChildRef file_version = ogawa::kEmptyData;
  ogawa::ChildRef library_version = ogawa::kEmptyData;
  bool closed = false;
};

// Node `index` when it is one of `kinds`; throws std::runtime_error for a handle of another
// kind or another archive.
Node& RequireKind(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds);

// The same, for a node that must still be open; throws std::runtime_error when it is closed.
Node& OpenNode(WriterState& state, std::size_t index, std::initializer_list<NodeKind> kinds);

}  // namespace abc::detail
