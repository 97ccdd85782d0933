/*
 * Begins and ends an archive. The constructor writes the file and library version blocks at once
 * and seeds the node tree with the top object and its property compound. Close() finishes that
 * tree, then writes the archive metadata, time samplings and metadata table, and last the root
 * group that references all six. Objects and properties created in between only grow the shared
 * WriterState.
 */
#include "abc_writer/archive_writer.h"

#include "abc_format/archive_format.h"
#include "abc_writer_internal/tree_closing.h"
#include "abc_writer_internal/version_text.h"
#include "abc_writer_internal/writer_state.h"

#include <cstdint>

namespace abc {
namespace {

using detail::ByteBuffer;

constexpr std::int32_t kLibraryVersion = 10809;  // 1.8.9, whose layout this writer reproduces
constexpr std::string_view kVersionKey = "_ai_AlembicVersion";

// Stores the value's four bytes, least significant first, as one data block and returns its
// reference for the root group; a negative value goes out in two's complement through the unsigned
// cast.
ogawa::ChildRef WriteInt32(ogawa::OgawaWriter& out, std::int32_t value) {
  ByteBuffer bytes;
  detail::AppendU32(bytes, static_cast<std::uint32_t>(value));
  return out.WriteData({bytes});
}

// The only time sampling: the default one, with the largest sample count of any property.
ByteBuffer TimeSamplings(std::uint32_t max_samples) {
  // The sample count word comes first, then the default sampling's bytes.
  ByteBuffer bytes;
  detail::AppendU32(bytes, max_samples);
  detail::AppendDefaultTimeSampling(bytes);
  return bytes;
}

}  // namespace

ArchiveWriter::ArchiveWriter(std::ostream& out, const MetaData& metadata) {
  // Copied so that adding the version key leaves the caller's metadata unchanged.
  MetaData archive_metadata = metadata;
  archive_metadata.Set(std::string(kVersionKey), detail::VersionText(MIRAVEL_VERSION));
  std::string text = archive_metadata.Serialize();

  state_ = std::make_unique<detail::WriterState>(out);
  state_->archive_metadata = std::move(text);
  // Both version blocks are written here, before any block that objects or properties add.
  state_->file_version = WriteInt32(state_->ogawa, kFileVersion);
  state_->library_version = WriteInt32(state_->ogawa, kLibraryVersion);

  detail::Node top;
  top.name = kTopObjectName;
  // Index 1 is the compound pushed next, which holds only while the node list starts empty.
  top.properties = 1;
  state_->nodes.push_back(std::move(top));
  detail::Node top_properties;
  top_properties.kind = detail::NodeKind::Compound;
  top_properties.parent = detail::kTopObject;
  state_->nodes.push_back(std::move(top_properties));
}

ArchiveWriter::~ArchiveWriter() = default;

ObjectWriter ArchiveWriter::Top() { return ObjectWriter(*state_, detail::kTopObject); }

void ArchiveWriter::Close() {
  detail::WriterState& state = *state_;
  // A second Close() returns here and writes nothing.
  if (state.closed) return;
  // Runs first: the top object's group is read only after it, and the samplings and metadata table
  // come from state that closing the tree can still change.
  detail::CloseNode(state, detail::kTopObject);
  const ogawa::ChildRef metadata = state.ogawa.WriteData({std::as_bytes(std::span(state.archive_metadata))});
  const ogawa::ChildRef samplings = state.ogawa.WriteData({TimeSamplings(state.max_samples)});
  const ogawa::ChildRef table = state.ogawa.WriteData({state.metadata_table.Serialize()});
  ogawa::ChildRef root_children[kRootChildCount];
  root_children[kFileVersionChild] = state.file_version;
  root_children[kLibraryVersionChild] = state.library_version;
  root_children[kTopObjectChild] = state.nodes[detail::kTopObject].group;
  root_children[kArchiveMetadataChild] = metadata;
  root_children[kTimeSamplingsChild] = samplings;
  root_children[kMetadataTableChild] = table;
  // Each slot is filled by its named index, so the group's order is set by those constants, not by
  // the order of these assignments.
  state.ogawa.Close(state.ogawa.WriteGroup(root_children));
  state.closed = true;
}

}  // namespace abc
