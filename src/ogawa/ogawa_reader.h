#pragma once
// Read-only view of an Ogawa container held in memory: the 16-byte header, groups of child
// references and data blocks. Every offset, count and size is checked against the file
// before it is used, so a damaged file ends in an exception, never in a read out of bounds.

#include "ogawa/ogawa_format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ogawa {

// Error texts of the container layer.
inline constexpr std::string_view kNotOgawaArchive = "Input is not a complete Alembic Ogawa archive";
inline constexpr std::string_view kDamagedArchive = "Damaged Alembic archive";

// Throws std::runtime_error(kDamagedArchive).
[[noreturn]] void ThrowDamaged();

// A group block: its child references, still in file byte order. An empty group (reference
// 0, or a stored count of 0) has no children.
class Group {
 public:
  Group() = default;
  explicit Group(std::span<const std::byte> slots) : slots_(slots) {}

  [[nodiscard]] std::size_t NumChildren() const { return slots_.size() / 8; }
  // Precondition: i < NumChildren(). The raw child reference.
  [[nodiscard]] std::uint64_t ChildRef(std::size_t i) const;
  // Precondition: i < NumChildren().
  [[nodiscard]] bool IsDataChild(std::size_t i) const { return IsDataRef(ChildRef(i)); }

 private:
  std::span<const std::byte> slots_;
};

// The whole file in memory. The caller keeps the bytes alive while the File and anything
// read from it are in use.
class File {
 public:
  // Checks the size, magic, frozen byte and version; throws std::runtime_error with
  // kNotOgawaArchive otherwise.
  explicit File(std::span<const std::byte> bytes);

  [[nodiscard]] std::span<const std::byte> Bytes() const { return bytes_; }
  [[nodiscard]] std::uint64_t Size() const { return bytes_.size(); }

  // The root group named by the header (empty when the header holds offset 0).
  [[nodiscard]] Group Root() const;
  // The group at `ref` (empty for kEmptyGroup). Throws kDamagedArchive when the group or its
  // child list does not lie inside the file, as for any data reference.
  [[nodiscard]] Group ReadGroup(std::uint64_t ref) const;
  // Precondition: `ref` is a data reference (bit 63 set). The payload of the data block;
  // throws kDamagedArchive when the block does not lie inside the file.
  [[nodiscard]] std::span<const std::byte> ReadData(std::uint64_t ref) const;

 private:
  std::span<const std::byte> bytes_;
};

}  // namespace ogawa
