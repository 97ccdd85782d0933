#pragma once
// The archive's layout above the container, shared by the writer and the reader: the root
// group's children, the top object's name, the file version and the digest sizes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace abc {

// Children of the root group, in stored order. All are data blocks but the top object,
// which is the group of the object hierarchy.
inline constexpr std::size_t kFileVersionChild = 0;
inline constexpr std::size_t kLibraryVersionChild = 1;
inline constexpr std::size_t kTopObjectChild = 2;
inline constexpr std::size_t kArchiveMetadataChild = 3;
inline constexpr std::size_t kTimeSamplingsChild = 4;
inline constexpr std::size_t kMetadataTableChild = 5;
inline constexpr std::size_t kRootChildCount = 6;

// The one file version there is, stored as an int32.
inline constexpr std::int32_t kFileVersion = 0;

// The object at the top of the hierarchy; its metadata is the archive metadata.
inline constexpr std::string_view kTopObjectName = "ABC";

// Every sample's data block begins with the digest of its values.
inline constexpr std::size_t kSampleDigestSize = 16;
// An object's child headers block ends with two hashes: its properties', its children's.
inline constexpr std::size_t kObjectHashesSize = 32;

}  // namespace abc
