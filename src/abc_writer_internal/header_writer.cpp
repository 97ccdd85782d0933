/*
 * Encodes the header records that a parent's header block holds for each property and child
 * object. It also numbers short metadata texts into a shared table, so a header can cite a slot
 * instead of repeating the text. AppendPropertyHeader packs the type, size width and metadata
 * index into one u32, adding POD, extent and flags for scalars and arrays. It then writes each
 * size at the width SizeHint picks. A header's metadata index must come from
 * MetadataTableBuilder::IndexOf, since only the inline index makes the text follow the name.
 */
#include "abc_writer_internal/header_writer.h"

#include "abc_format/header_format.h"
#include "abc_format/time_sampling.h"

#include <cassert>
#include <algorithm>
#include <stdexcept>

namespace abc::detail {
namespace {

// Width of the variable-size fields: 0 for u8, 1 for u16, 2 for u32.
std::uint32_t SizeHint(std::size_t max_size) {
  // Picks the smallest width that holds the largest size. For example, a 300-byte name gives 1, so
  // every sized field of that header is a u16.
  if (max_size <= 0xff) return 0;
  if (max_size <= 0xffff) return 1;
  if (max_size <= 0xffffffff) return 2;
  throw std::runtime_error("Alembic property name or metadata is too long");
}

void AppendSized(ByteBuffer& out, std::uint32_t hint, std::size_t value) {
  // Hints 0, 1 and 2 give 1, 2 and 4 bytes.
  AppendLittleEndian(out, value, std::size_t{1} << hint);
}

std::uint32_t TypeBits(const PropertyRecord& record) {
  switch (record.type) {
    case PropertyType::Compound: return kCompoundType;
    case PropertyType::Scalar: return kScalarType;
    case PropertyType::Array: return record.scalar_like ? kScalarLikeArrayType : kArrayType;
  }
  // Reached only for a value outside the enum's cases.
  return kCompoundType;
}

}  // namespace

std::uint8_t MetadataTableBuilder::IndexOf(std::string_view text) {
  if (text.empty()) return kEmptyMetadataIndex;
  if (text.size() > kMaxMetadataSlotLength) return kInlineMetadataIndex;
  const auto found = std::find(entries_.begin(), entries_.end(), text);
  // Slots are numbered from 1, so the entry at position 0 is slot 1.
  if (found != entries_.end()) return static_cast<std::uint8_t>(found - entries_.begin() + 1);
  if (entries_.size() >= kMaxMetadataSlots) return kInlineMetadataIndex;
  entries_.emplace_back(text);
  // After the append, the size is the new entry's 1-based slot.
  return static_cast<std::uint8_t>(entries_.size());
}

ByteBuffer MetadataTableBuilder::Serialize() const {
  ByteBuffer out;
  for (const std::string& entry : entries_) {
    AppendU8(out, static_cast<std::uint8_t>(entry.size()));
    AppendText(out, entry);
  }
  return out;
}

void AppendPropertyHeader(ByteBuffer& out, const PropertyRecord& record, std::uint8_t metadata_index) {
  assert(record.samples <= 1);
  const bool compound = record.type == PropertyType::Compound;
  std::size_t max_size = std::max(record.name.size(), record.metadata.size());
  // The sample count is written at the same width as the name and metadata sizes, so it counts
  // toward the width.
  if (!compound) max_size = std::max<std::size_t>(max_size, record.samples);
  const std::uint32_t hint = SizeHint(max_size);

  std::uint32_t info = kTypeField.Put(TypeBits(record)) | kSizeHintField.Put(hint) | kMetadataIndexField.Put(metadata_index);
  if (!compound) {
    info |= kPodField.Put(static_cast<std::uint8_t>(record.data_type.pod));
    info |= kExtentField.Put(record.data_type.extent);
    if (record.type == PropertyType::Scalar || record.homogeneous) info |= kHomogeneous;
    // Every scalar or array header is marked constant, which the precondition of at most one
    // sample permits.
    info |= kConstant;
  }
  AppendU32(out, info);
  if (!compound) AppendSized(out, hint, record.samples);
  AppendSized(out, hint, record.name.size());
  AppendText(out, record.name);
  if (metadata_index == kInlineMetadataIndex) {
    AppendSized(out, hint, record.metadata.size());
    AppendText(out, record.metadata);
  }
}

void AppendObjectHeader(ByteBuffer& out, std::string_view name, std::string_view metadata, std::uint8_t metadata_index) {
  AppendLittleEndian(out, name.size(), kObjectHeaderSizeWidth);
  AppendText(out, name);
  AppendU8(out, metadata_index);
  if (metadata_index == kInlineMetadataIndex) {
    AppendLittleEndian(out, metadata.size(), kObjectHeaderSizeWidth);
    AppendText(out, metadata);
  }
}

void AppendDefaultTimeSampling(ByteBuffer& out) {
  AppendF64(out, kDefaultTimePerCycle);
  AppendU32(out, 1);
  AppendF64(out, kDefaultStartTime);
}

}  // namespace abc::detail
