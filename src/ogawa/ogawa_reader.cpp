#include "ogawa/ogawa_reader.h"

#include "ogawa/byte_cursor.h"

#include <cassert>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ogawa {

namespace {

[[noreturn]] void ThrowNotOgawa() { throw std::runtime_error(std::string(kNotOgawaArchive)); }

// A block starts at `offset` with its 8-byte size or count: it must begin after the header
// and its first 8 bytes must be inside the file.
void CheckBlockStart(std::uint64_t offset, std::uint64_t file_size) {
  if (offset < kHeaderSize || file_size < 8 || offset > file_size - 8) ThrowDamaged();
}

}  // namespace

void ThrowDamaged() { throw std::runtime_error(std::string(kDamagedArchive)); }

std::uint64_t Group::ChildRef(std::size_t i) const {
  assert(i < NumChildren());
  return LoadLittleEndian<std::uint64_t>(slots_.subspan(i * 8, 8));
}

File::File(std::span<const std::byte> bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderSize) ThrowNotOgawa();
  if (std::memcmp(bytes_.data(), kMagic.data(), kMagic.size()) != 0) ThrowNotOgawa();
  if (bytes_[kFrozenOffset] != std::byte{kFrozen}) ThrowNotOgawa();
  if (bytes_[kVersionOffset] != std::byte{kVersion[0]} || bytes_[kVersionOffset + 1] != std::byte{kVersion[1]}) {
    ThrowNotOgawa();
  }
}

Group File::Root() const {
  const auto root = LoadLittleEndian<std::uint64_t>(bytes_.subspan(kRootOffset, 8));
  if (IsDataRef(root)) ThrowDamaged();
  return ReadGroup(root);
}

Group File::ReadGroup(std::uint64_t ref) const {
  if (ref == kEmptyGroup) return {};
  CheckBlockStart(ref, Size());
  const std::uint64_t count = LoadLittleEndian<std::uint64_t>(bytes_.subspan(ref, 8));
  const std::uint64_t room = (Size() - ref - 8) / 8;
  if (count > room) ThrowDamaged();
  // A stored count of 0 is never written; like the reference reader, it reads as empty.
  if (count == 0) return {};
  return Group(bytes_.subspan(ref + 8, count * 8));
}

std::span<const std::byte> File::ReadData(std::uint64_t ref) const {
  assert(IsDataRef(ref));
  const std::uint64_t offset = RefOffset(ref);
  if (offset == 0) return {};
  CheckBlockStart(offset, Size());
  const std::uint64_t size = LoadLittleEndian<std::uint64_t>(bytes_.subspan(offset, 8));
  if (size > Size() - offset - 8) ThrowDamaged();
  return bytes_.subspan(offset + 8, size);
}

}  // namespace ogawa
