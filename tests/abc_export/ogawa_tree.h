#pragma once
// A small Ogawa tree reader for the tests: compares two archives node for node and fetches
// data blocks by tree path ("/" is the root group, "/2/1/0" child 0 of child 1 of child 2).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ogawa_tree {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFileBytes(const std::filesystem::path& path);

// Empty when both files have the same header flags, the same tree shape (group or data,
// number of children) and identical bytes in every data block, offsets aside. The versions
// are not compared: neither the value of "_ai_AlembicVersion" in the archive metadata (/3),
// nor the version in the tool's name ("Orbeck Miravel Groom IO <version>", a string sample);
// where the two files name the tool with different versions, the digests of those samples
// and the hashes of the objects above them (the last 32 bytes of an object's headers block)
// are not compared either. Otherwise describes the first difference in depth-first order,
// starting with its tree path.
// Throws std::runtime_error when either file is not a readable Ogawa container.
std::string FirstDifference(const Bytes& expected, const Bytes& actual);

// Number of children of the group at `path`. Throws when `path` does not name a group.
std::size_t ChildCount(const Bytes& file, std::string_view path);

// Payload of the data block at `path`. Throws when `path` does not name a data block.
Bytes DataAt(const Bytes& file, std::string_view path);

}  // namespace ogawa_tree
