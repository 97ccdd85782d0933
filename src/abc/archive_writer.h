#pragma once
// Writing an Alembic archive (Ogawa) into an output stream, block for block as the
// reference library writes it for the same calls.
//
// Objects and properties form a tree owned by the ArchiveWriter; the handles below are
// cheap references into it, valid while the archive is open. A property or object is
// finished ("closed") explicitly, in the order the caller chooses; Close() on the archive
// finishes whatever is still open and freezes the file.

#include "abc/data_type.h"
#include "abc/metadata.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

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
  detail::WriterState& State() const { return *state_; }
  std::size_t Node() const { return node_; }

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

  ObjectWriter Top();

  // Finishes every open object and property, writes the closing blocks and freezes the file.
  void Close();

 private:
  std::unique_ptr<detail::WriterState> state_;
};

// The building blocks of every schema. Each one throws std::runtime_error on a handle whose
// node (or archive) is already closed. Names must be non-empty, free of '/' and unique among
// their siblings; metadata must not hold ';' or '='.

// Appends a child object to `parent`, with its own (empty) property compound.
ObjectWriter CreateObject(ObjectWriter parent, std::string_view name, const MetaData& metadata = {});

// The object's own property compound: no header of its own, it closes with the object.
CompoundWriter Properties(ObjectWriter object);

// Appends a compound, scalar or array property to `parent`, on the default time sampling.
// Data types: extent 1..255, any POD but wstring.
CompoundWriter CreateCompound(CompoundWriter parent, std::string_view name, const MetaData& metadata = {});
PropertyWriter CreateScalarProperty(CompoundWriter parent, std::string_view name, DataType type,
                                    const MetaData& metadata = {});
PropertyWriter CreateArrayProperty(CompoundWriter parent, std::string_view name, DataType type,
                                   const MetaData& metadata = {});

// Sets the property's one sample from `count` elements of `extent` components each, stored
// contiguously as little-endian values (a scalar takes exactly one element). The bytes are
// hashed and written at once, or shared with an equal sample already in the archive. Throws
// std::runtime_error for a string property, a property that already holds its sample, or
// values.size() other than count * extent * PodSize.
void SetSample(PropertyWriter property, std::span<const std::byte> values, std::size_t count);

// The same for a string property: `extent` strings per element; throws std::runtime_error for
// a numeric property, a string holding NUL, or a count that is not a multiple of the extent
// (a scalar takes exactly `extent` strings).
void SetSample(PropertyWriter property, std::span<const std::string> values);
void SetSample(PropertyWriter property, std::span<const std::string_view> values);

// Finishes a property, compound or object: its still-open children first (most recently
// created first), then its blocks. Closing twice does nothing, and so does closing an
// object's own compound (it closes with the object). The top object closes only with the
// archive; Close() on it throws.
void Close(PropertyWriter property);
void Close(CompoundWriter compound);
void Close(ObjectWriter object);

}  // namespace abc
