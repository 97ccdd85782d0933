/*
 * Writes the header encodings. MetaDataTable gives repeated metadata strings one-byte indices and
 * serializes them as length-prefixed entries in index order. AppendPropertyHeader packs a
 * property's kind, field width, POD, extent, flags and metadata index into one info word, followed
 * by sized fields. AppendObjectHeader writes a child object's name and metadata with fixed 32-bit
 * lengths. A header's index must come from IndexOf before that header is appended, and the table
 * is serialized after the last index is taken.
 */
#include "abc/header_writer.h"

#include <algorithm>
#include <stdexcept>

namespace abc::detail {
namespace {

// Longer metadata cannot be indexed, since Serialize stores each entry's length in one byte.
constexpr std::size_t kMaxIndexedLength = 255;
// Indices 1 through this count name table entries, and 0 means empty metadata.
constexpr std::size_t kMaxIndexedEntries = 254;

// Info word fields.
constexpr std::uint32_t kScalarLikeArrayType = 3;
constexpr std::uint32_t kHomogeneous = 0x400;
constexpr std::uint32_t kConstant = 0x800;
// Info word layout: type in bits 0-1, size hint from bit 2, POD from bit 4, extent from bit 12 and
// metadata index from bit 20.
constexpr int kHintShift = 2;
constexpr int kPodShift = 4;
constexpr int kExtentShift = 12;
constexpr int kMetaDataShift = 20;

// Width of the variable-size fields: 0 for u8, 1 for u16, 2 for u32.
std::uint32_t SizeHint(std::size_t max_size) {
  // Example: a 10-byte name with 300-byte metadata gives a maximum of 300, so hint 1 and two-byte
  // fields.
  if (max_size <= 0xff) return 0;
  if (max_size <= 0xffff) return 1;
  if (max_size <= 0xffffffff) return 2;
  throw std::runtime_error("Alembic property name or metadata is too long");
}

void AppendSized(ByteBuffer& out, std::uint32_t hint, std::size_t value) {
  // Writes 1, 2 or 4 bytes for hint 0, 1 or 2.
  AppendLittleEndian(out, value, std::size_t{1} << hint);
}

std::uint32_t TypeBits(const PropertyHeader& header) {
  switch (header.type) {
    case PropertyType::Compound: return 0;
    case PropertyType::Scalar: return 1;
    case PropertyType::Array: return header.scalar_like ? kScalarLikeArrayType : 2;
  }
  // Reached only for a value outside the enumeration.
  return 0;
}

}  // namespace

std::uint8_t MetaDataTable::IndexOf(std::string_view text) {
  // Empty text always gets 0 and never takes a table slot.
  if (text.empty()) return 0;
  if (text.size() > kMaxIndexedLength) return kInlineMetaData;
  const auto found = std::find(entries_.begin(), entries_.end(), text);
  // The entry at position p has index p + 1, so a repeated string reuses its first index.
  if (found != entries_.end()) return static_cast<std::uint8_t>(found - entries_.begin() + 1);
  // Once the table is full, new strings fall back to inline metadata.
  if (entries_.size() >= kMaxIndexedEntries) return kInlineMetaData;
  entries_.emplace_back(text);
  return static_cast<std::uint8_t>(entries_.size());
}

ByteBuffer MetaDataTable::Serialize() const {
  ByteBuffer out;
  for (const std::string& entry : entries_) {
    AppendU8(out, static_cast<std::uint8_t>(entry.size()));
    AppendText(out, entry);
  }
  return out;
}

void AppendPropertyHeader(ByteBuffer& out, const PropertyHeader& header, std::uint8_t metadata_index) {
  const bool compound = header.type == PropertyType::Compound;
  std::size_t max_size = std::max(header.name.size(), header.metadata.size());
  // Compounds carry no sample count, so only sampled properties widen the hint by it.
  if (!compound) max_size = std::max<std::size_t>(max_size, header.samples);
  const std::uint32_t hint = SizeHint(max_size);

  std::uint32_t info = TypeBits(header) | hint << kHintShift | std::uint32_t{metadata_index} << kMetaDataShift;
  if (!compound) {
    info |= std::uint32_t{static_cast<std::uint8_t>(header.data_type.pod)} << kPodShift;
    info |= std::uint32_t{header.data_type.extent} << kExtentShift;
    if (header.type == PropertyType::Scalar || header.homogeneous) info |= kHomogeneous;
    // Every sampled property is flagged constant, whatever its sample count.
    info |= kConstant;
  }
  AppendU32(out, info);
  if (!compound) AppendSized(out, hint, header.samples);
  AppendSized(out, hint, header.name.size());
  AppendText(out, header.name);
  // Metadata follows the name inline only when it got no table index.
  if (metadata_index == kInlineMetaData) {
    AppendSized(out, hint, header.metadata.size());
    AppendText(out, header.metadata);
  }
}

void AppendObjectHeader(ByteBuffer& out, std::string_view name, std::string_view metadata, std::uint8_t metadata_index) {
  // Object headers use fixed 32-bit lengths instead of the size hint.
  AppendU32(out, static_cast<std::uint32_t>(name.size()));
  AppendText(out, name);
  AppendU8(out, metadata_index);
  if (metadata_index == kInlineMetaData) {
    AppendU32(out, static_cast<std::uint32_t>(metadata.size()));
    AppendText(out, metadata);
  }
}

}  // namespace abc::detail
