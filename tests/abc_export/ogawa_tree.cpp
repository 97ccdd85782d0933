/*
 * Reads Ogawa containers straight from a byte vector. Root checks the five-byte "Ogawa" magic and
 * follows the root word stored at offset 8, and ReadNode turns each 64-bit word into either a
 * group (a count, then child words) or a data block (a size, then the payload). CompareNodes walks
 * two trees in step, depth first, and returns at the first difference. A renamed flag threaded
 * through that recursion lets a changed tool version excuse its own sample, digest included, and
 * the trailing hashes of the object headers that enclose it. NodeAt follows slash-separated child
 * indices on behalf of ChildCount and DataAt.
 */
#include "abc_export/ogawa_tree.h"

#include "abc_format/archive_format.h"
#include "support/files.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <stdexcept>

namespace ogawa_tree {
namespace {

// The top bit of a node word is set for a data block and clear for a group; the remaining bits are
// the block's file offset.
constexpr std::uint64_t kDataBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHeaderSize = 16;
// Bounds the recursion of CompareNodes: a group reached at this depth throws instead of descending
// further.
constexpr int kMaxDepth = 64;  // an Alembic groom tree is a handful of levels deep
constexpr std::string_view kVersionKey = "_ai_AlembicVersion";
// The tool's name in the groom's user properties, followed by the project's version.
constexpr std::string_view kToolNamePrefix = "Orbeck Miravel Groom IO ";

enum class Kind { Group, Data, EmptyGroup, EmptyData };

// payload is a span into the Bytes the node was read from, so it is valid only while that vector
// lives and is unchanged.
struct Node {
  Kind kind = Kind::EmptyGroup;
  std::vector<std::uint64_t> children;  // child words, for groups
  std::span<const std::uint8_t> payload;  // for data
};

// Decodes little-endian bytes, so 10 00 00 00 00 00 00 00 yields 16. The bounds test avoids
// computing offset + 8, which could overflow for a huge offset.
std::uint64_t ReadU64(const Bytes& file, std::uint64_t offset) {
  if (offset > file.size() || file.size() - offset < 8) throw std::runtime_error("Ogawa read runs past the end");
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | file[offset + i];
  return value;
}

// The two bare words, 0 and the data bit alone, stand for empty blocks and are never read from the
// file. Once ReadU64 has read the size, offset + 8 <= size holds, so room cannot underflow. A
// group's count is checked against room / 8, which avoids overflowing 8 * size; for example, 24
// spare bytes allow at most 3 child words.
Node ReadNode(const Bytes& file, std::uint64_t word) {
  if (word == 0) return {Kind::EmptyGroup, {}, {}};
  if (word == kDataBit) return {Kind::EmptyData, {}, {}};
  const std::uint64_t offset = word & ~kDataBit;
  if (offset < kHeaderSize) throw std::runtime_error("Ogawa block points into the header");
  const std::uint64_t size = ReadU64(file, offset);
  const std::uint64_t room = file.size() - offset - 8;
  if (word & kDataBit) {
    if (size > room) throw std::runtime_error("Ogawa data block runs past the end");
    return {Kind::Data, {}, std::span(file).subspan(offset + 8, size)};
  }
  if (size > room / 8) throw std::runtime_error("Ogawa group runs past the end");
  Node group{Kind::Group, {}, {}};
  group.children.reserve(size);
  for (std::uint64_t i = 0; i < size; ++i) group.children.push_back(ReadU64(file, offset + 8 + 8 * i));
  return group;
}

// Requires the full 16-byte header before reading the root word at bytes 8..15.
Node Root(const Bytes& file) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), "Ogawa", 5) != 0) {
    throw std::runtime_error("Not an Ogawa file");
  }
  return ReadNode(file, ReadU64(file, 8));
}

std::string Describe(const Node& node) {
  switch (node.kind) {
    case Kind::Group: return "group with " + std::to_string(node.children.size()) + " children";
    case Kind::Data: return "data of " + std::to_string(node.payload.size()) + " bytes";
    case Kind::EmptyGroup: return "empty group";
    case Kind::EmptyData: return "empty data";
  }
  return {};
}

// For example, "/" with 2 gives "/2", and "/2" with 1 gives "/2/1".
std::string ChildPath(const std::string& path, std::size_t index) {
  return (path == "/" ? "/" : path + "/") + std::to_string(index);
}

// The archive metadata text with the library version value blanked.
std::string MaskVersion(std::span<const std::uint8_t> text) {
  std::string masked(text.begin(), text.end());
  std::string result;
  std::size_t start = 0;
  while (start <= masked.size()) {
    std::size_t end = masked.find(';', start);
    if (end == std::string::npos) end = masked.size();
    std::string pair = masked.substr(start, end - start);
    const std::string prefix = std::string(kVersionKey) + "=";
    if (pair.starts_with(prefix)) pair = prefix + "<ignored>";
    result += (start == 0 ? "" : ";") + pair;
    start = end + 1;
  }
  return result;
}

// Two lowercase digits and a space per byte, so 0x3a becomes "3a ".
std::string Hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
    text += ' ';
  }
  return text;
}

// Up to 32 bytes starting 8 bytes before `at`.
std::string Around(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::size_t from = std::min(at < 8 ? 0 : at - 8, bytes.size());
  return Hex(bytes.subspan(from, std::min<std::size_t>(32, bytes.size() - from)));
}

// at is the length of the common prefix; when one block is a prefix of the other, it equals the
// shorter size.
std::string DataDifference(const std::string& path, std::span<const std::uint8_t> expected,
                           std::span<const std::uint8_t> actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return path + ": data differs: sizes " + std::to_string(expected.size()) + " vs " +
         std::to_string(actual.size()) + ", first difference at byte " + std::to_string(at) +
         "\n  expected: " + Around(expected, at) + "\n  actual:   " + Around(actual, at);
}

// Where a node sits in an Alembic archive, as far as the comparison cares: an object's group
// holds its properties compound, its child objects, then its headers block, which ends in
// the object's two hashes.
enum class Role { Other, Object, ObjectHeaders };

// Below the root, only child abc::kTopObjectChild is an object. Inside an object with count 4,
// child 0 (the properties) is Other, children 1 and 2 are child objects, and child 3 is the
// headers block. Everything below an Other node stays Other.
Role ChildRole(const std::string& path, Role role, std::size_t index, std::size_t count) {
  if (path == "/") return index == abc::kTopObjectChild ? Role::Object : Role::Other;
  if (role != Role::Object || index == 0) return Role::Other;
  return index + 1 == count ? Role::ObjectHeaders : Role::Object;
}

// The text of a string sample naming the tool (a digest, then "<prefix><version>" and its
// NUL), or "" for any other block.
std::string_view ToolName(std::span<const std::uint8_t> payload) {
  if (payload.size() <= abc::kSampleDigestSize) return {};
  const auto values = payload.subspan(abc::kSampleDigestSize);
  const std::string_view text(reinterpret_cast<const char*>(values.data()), values.size());
  if (!text.starts_with(kToolNamePrefix) || text.find('\0') != text.size() - 1) return {};
  return text;
}

// Requires equal sizes and equal bytes everywhere except the final abc::kObjectHashesSize bytes. A
// block shorter than the hashes never matches.
bool EqualBeforeHashes(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual) {
  return expected.size() == actual.size() && expected.size() >= abc::kObjectHashesSize &&
         std::equal(expected.begin(), expected.end() - abc::kObjectHashesSize, actual.begin());
}

// Compares two subtrees at `path`; sets `renamed` when they name the tool with different
// versions.
std::string CompareNodes(const Bytes& expected_file, const Bytes& actual_file, const Node& expected,
                         const Node& actual, const std::string& path, Role role, int depth, bool& renamed) {
  // Kinds are compared first, so empty versus non-empty blocks differ even when both hold no
  // bytes.
  if (expected.kind != actual.kind) {
    return path + ": expected " + Describe(expected) + ", actual " + Describe(actual);
  }
  if (expected.kind == Kind::Data) {
    // Path /3 is the archive metadata, compared with the version value masked.
    if (path == "/3") {
      const std::string expected_text = MaskVersion(expected.payload);
      const std::string actual_text = MaskVersion(actual.payload);
      if (expected_text == actual_text) return {};
      return path + ": archive metadata differs: expected \"" + expected_text + "\", actual \"" + actual_text + "\"";
    }
    if (std::equal(expected.payload.begin(), expected.payload.end(), actual.payload.begin(), actual.payload.end())) {
      return {};
    }
    // The sample is accepted whole, digest included, only when both sides name the tool and the
    // names differ.
    const std::string_view expected_tool = ToolName(expected.payload);
    if (!expected_tool.empty() && !ToolName(actual.payload).empty() && expected_tool != ToolName(actual.payload)) {
      renamed = true;
      return {};
    }
    // The headers block is excused only if a sibling earlier in the same group, or something below
    // one, set renamed.
    if (role == Role::ObjectHeaders && renamed && EqualBeforeHashes(expected.payload, actual.payload)) return {};
    return DataDifference(path, expected.payload, actual.payload);
  }
  // Two empty groups or two empty data blocks are equal.
  if (expected.kind != Kind::Group) return {};
  // Child counts are checked before descending, so both child lists can be indexed by the same i.
  if (expected.children.size() != actual.children.size()) {
    return path + ": expected " + Describe(expected) + ", actual " + Describe(actual);
  }
  if (depth >= kMaxDepth) throw std::runtime_error("Ogawa tree is deeper than expected");
  // An object's headers block, its last child, sees whether its properties or child objects
  // named the tool differently.
  bool renamed_below = false;
  const std::size_t count = expected.children.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::string difference = CompareNodes(expected_file, actual_file, ReadNode(expected_file, expected.children[i]),
                                          ReadNode(actual_file, actual.children[i]), ChildPath(path, i),
                                          ChildRole(path, role, i, count), depth + 1, renamed_below);
    if (!difference.empty()) return difference;
  }
  // Passes a rename upward, so the headers of every enclosing object are excused as well.
  renamed = renamed || renamed_below;
  return {};
}

// Each step needs '/' followed by digits that index an existing child. For example, "/2/1" reads
// child 2 of the root, then child 1 of that node. An empty path or "/" yields the root.
Node NodeAt(const Bytes& file, std::string_view path) {
  Node node = Root(file);
  std::string_view rest = path;
  while (!rest.empty() && rest != "/") {
    if (rest.front() != '/') throw std::runtime_error("Bad tree path");
    rest.remove_prefix(1);
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
    if (error != std::errc() || node.kind != Kind::Group || index >= node.children.size()) {
      throw std::runtime_error("No node at tree path");
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    node = ReadNode(file, node.children[index]);
  }
  return node;
}

}  // namespace

Bytes ReadFileBytes(const std::filesystem::path& path) { return test_support::ReadFile<Bytes>(path); }

// Root validates both files first, so header bytes 5..7 exist before they are compared.
std::string FirstDifference(const Bytes& expected, const Bytes& actual) {
  const Node expected_root = Root(expected);
  const Node actual_root = Root(actual);
  if (expected[5] != actual[5] || expected[6] != actual[6] || expected[7] != actual[7]) {
    return "header: frozen flag or version differs";
  }
  bool renamed = false;
  return CompareNodes(expected, actual, expected_root, actual_root, "/", Role::Other, 0, renamed);
}

// The group at path must exist or NodeAt throws first.
std::size_t ChildCount(const Bytes& file, std::string_view path) {
  const Node node = NodeAt(file, path);
  if (node.kind != Kind::Group) throw std::runtime_error("Tree path does not name a group");
  return node.children.size();
}

// Copies the payload, so the result outlives file.
Bytes DataAt(const Bytes& file, std::string_view path) {
  const Node node = NodeAt(file, path);
  if (node.kind != Kind::Data) throw std::runtime_error("Tree path does not name a data block");
  return Bytes(node.payload.begin(), node.payload.end());
}

}  // namespace ogawa_tree
