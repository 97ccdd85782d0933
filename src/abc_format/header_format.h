#pragma once
// How object and property headers are stored, shared by the writer and the reader: the
// fields of a property header's info word and the metadata indices.

#include <cstddef>
#include <cstdint>

namespace abc::detail {

// One field of the info word: `mask` wide, `shift` bits up.
struct InfoField {
  int shift;
  std::uint32_t mask;

  constexpr std::uint32_t Get(std::uint32_t info) const { return (info >> shift) & mask; }
  constexpr std::uint32_t Put(std::uint32_t value) const { return (value & mask) << shift; }
};

// The property type, the width of the sized fields (u8, u16 or u32 as 0, 1, 2), the POD,
// the extent and the metadata index.
inline constexpr InfoField kTypeField{0, 0x3};
inline constexpr InfoField kSizeHintField{2, 0x3};
inline constexpr InfoField kPodField{4, 0xf};
inline constexpr InfoField kExtentField{12, 0xff};
inline constexpr InfoField kMetadataIndexField{20, 0xff};

// Values of the type field. Its low bit marks scalars and arrays of one element per sample.
inline constexpr std::uint32_t kCompoundType = 0;
inline constexpr std::uint32_t kScalarType = 1;
inline constexpr std::uint32_t kArrayType = 2;
inline constexpr std::uint32_t kScalarLikeArrayType = 3;
inline constexpr std::uint32_t kScalarLikeBit = 0x1;

// Flags of a scalar or array property.
inline constexpr std::uint32_t kHasTimeSamplingIndex = 0x100;  // the index follows the sample count
inline constexpr std::uint32_t kHasChangedBounds = 0x200;      // first and last changed follow
inline constexpr std::uint32_t kHomogeneous = 0x400;           // every sample has the same length
inline constexpr std::uint32_t kConstant = 0x800;              // every sample equals the first

// Metadata index 0 is the empty text, 1..254 the slots of the archive's metadata table, 255
// text stored inline in the header. A slot holds at most 255 bytes (its length is one byte).
inline constexpr std::uint8_t kEmptyMetadataIndex = 0;
inline constexpr std::uint8_t kInlineMetadataIndex = 255;
inline constexpr std::size_t kMaxMetadataSlots = 254;
inline constexpr std::size_t kMaxMetadataSlotLength = 255;

// Object headers store the name's length and inline metadata's length as u32.
inline constexpr std::size_t kObjectHeaderSizeWidth = 4;

}  // namespace abc::detail
