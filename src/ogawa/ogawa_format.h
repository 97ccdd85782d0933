#pragma once
// The Ogawa container's layout, shared by the writer and the reader: the 16-byte header and
// the child references that groups hold.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ogawa {

// The header: magic, frozen flag, version (the one big-endian field), root group offset.
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::array<char, 5> kMagic = {'O', 'g', 'a', 'w', 'a'};
inline constexpr std::size_t kFrozenOffset = 5;
inline constexpr std::uint8_t kFrozen = 0xff;  // set once the file is complete; 0 before
inline constexpr std::size_t kVersionOffset = 6;
inline constexpr std::array<std::uint8_t, 2> kVersion = {0, 1};
inline constexpr std::size_t kRootOffset = 8;

// A group's reference to a child: bit 63 marks a data block, the other bits hold the block's
// offset. Empty children take no space on disk: the empty group is reference 0, the empty
// data block the data bit alone.
using ChildRef = std::uint64_t;
inline constexpr ChildRef kDataBit = ChildRef{1} << 63;
inline constexpr ChildRef kEmptyGroup = 0;
inline constexpr ChildRef kEmptyData = kDataBit;

constexpr bool IsDataRef(ChildRef ref) { return (ref & kDataBit) != 0; }
constexpr std::uint64_t RefOffset(ChildRef ref) { return ref & ~kDataBit; }

}  // namespace ogawa
