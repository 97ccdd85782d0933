#pragma once
// Writing an Alembic archive (Ogawa) into an output stream, block for block as the
// reference library writes it for the same calls.
//
// Objects and properties form a tree owned by the ArchiveWriter; the handles below are
// cheap references into it, valid while the archive is open. A property or object is
// finished ("closed") explicitly, in the order the caller chooses; Close() on the archive
// finishes whatever is still open and freezes the file.

#include "abc_format/metadata.h"

#include <cstddef>
#include <memory>
#include <ostream>

namespace abc {

namespace detail {
struct WriterState;
}

// A handle to one node of the archive's tree: the archive's state and the node's index. The
// tag makes objects, compounds and properties different types, so a call cannot take one
// for another.
template <typename Tag>
class NodeWriter {
 public:
  NodeWriter(detail::WriterState& state, std::size_t node) : state_(&state), node_(node) {}
  [[nodiscard]] detail::WriterState& State() const { return *state_; }
  [[nodiscard]] std::size_t Node() const { return node_; }

 private:
  detail::WriterState* state_;
  std::size_t node_;
};

struct ObjectTag;
struct CompoundTag;
struct PropertyTag;
using ObjectWriter = NodeWriter<ObjectTag>;
using CompoundWriter = NodeWriter<CompoundTag>;
using PropertyWriter = NodeWriter<PropertyTag>;

class ArchiveWriter {
 public:
  // Begins an archive at the stream's current position (header and version blocks).
  // The archive metadata is `metadata` plus "_ai_AlembicVersion".
  ArchiveWriter(std::ostream& out, const MetaData& metadata);
  // Without Close() nothing more is written: a failed export discards the file anyway.
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  [[nodiscard]] ObjectWriter Top();

  // Finishes every open object and property, writes the closing blocks and freezes the file.
  void Close();

 private:
  std::unique_ptr<detail::WriterState> state_;
};

}  // namespace abc
