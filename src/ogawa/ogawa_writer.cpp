/*
 * Writes an Ogawa container to a caller's stream. The constructor writes a header that is not yet
 * frozen, then data and group blocks are appended, with `end_` tracking each block's offset from
 * the stream's starting position, and `Close` seeks back to patch in the root reference and the
 * frozen byte. While a streamed data block still owes bytes (`pending_`), every call that writes a
 * block, and `Close`, throws.
 */
#include "ogawa/ogawa_writer.h"

#include <array>
#include <stdexcept>

namespace ogawa {
namespace {

// The header as written first: not frozen yet, root offset 0.
constexpr std::array<char, kHeaderSize> OpenHeader() {
  // Value-initialisation zeroes every byte, so the frozen byte and the root offset start at 0.
  std::array<char, kHeaderSize> header{};
  for (std::size_t i = 0; i < kMagic.size(); ++i) header[i] = kMagic[i];
  header[kVersionOffset] = static_cast<char>(kVersion[0]);
  header[kVersionOffset + 1] = static_cast<char>(kVersion[1]);
  return header;
}

std::array<char, 8> LittleEndian(std::uint64_t value) {
  std::array<char, 8> bytes;
  // Byte i takes bits 8i to 8i+7, and the cast keeps only that low byte: 0x0102 is written as 02
  // 01 followed by six zero bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

}  // namespace

// `tellp` returns -1 for a stream that cannot report its position; `Close` checks for that before
// seeking back.
OgawaWriter::OgawaWriter(std::ostream& out) : out_(&out), start_(out.tellp()) {
  constexpr std::array<char, kHeaderSize> kOpenHeader = OpenHeader();
  out_->write(kOpenHeader.data(), kOpenHeader.size());
  // Offsets count from `start_`, so the first block lands at offset 16.
  end_ = kOpenHeader.size();
}

void OgawaWriter::RequireNoPendingData() const {
  if (pending_ != 0) throw std::runtime_error("Ogawa data block is incomplete");
}

void OgawaWriter::WriteBytes(std::span<const std::byte> bytes) {
  out_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void OgawaWriter::WriteU64(std::uint64_t value) {
  const std::array<char, 8> bytes = LittleEndian(value);
  out_->write(bytes.data(), bytes.size());
}

ChildRef OgawaWriter::WriteData(std::initializer_list<std::span<const std::byte>> parts) {
  std::uint64_t size = 0;
  // The parts are summed first because a data block carries one size ahead of its whole payload.
  for (std::span<const std::byte> part : parts) size += part.size();
  const ChildRef ref = BeginData(size);
  for (std::span<const std::byte> part : parts) AppendData(part);
  return ref;
}

ChildRef OgawaWriter::BeginData(std::uint64_t size) {
  RequireNoPendingData();
  if (size == 0) return kEmptyData;
  // The reference is the block's offset with bit 63 set: the first block, at `end_` 16, gets
  // kDataBit | 16. `end_` moves past the size field and the whole payload before any payload byte
  // is written, and `pending_` records what is still owed.
  const ChildRef ref = kDataBit | end_;
  WriteU64(size);
  end_ += 8 + size;
  pending_ = size;
  return ref;
}

void OgawaWriter::AppendData(std::span<const std::byte> bytes) {
  if (bytes.size() > pending_) throw std::runtime_error("Ogawa data block is larger than announced");
  WriteBytes(bytes);
  pending_ -= bytes.size();
}

ChildRef OgawaWriter::WriteGroup(std::span<const ChildRef> children) {
  RequireNoPendingData();
  if (children.empty()) return kEmptyGroup;
  // A group reference is the plain offset with bit 63 clear. Three children advance `end_` by 8 +
  // 24 = 32.
  const ChildRef ref = end_;
  WriteU64(children.size());
  for (ChildRef child : children) WriteU64(child);
  end_ += 8 + 8 * children.size();
  return ref;
}

void OgawaWriter::Close(ChildRef root) {
  RequireNoPendingData();
  // Without a known start position the header cannot be patched, so the failbit tells the caller
  // that the archive is incomplete.
  if (start_ == std::ostream::pos_type(-1)) {
    out_->setstate(std::ios::failbit);
    return;
  }
  out_->seekp(start_ + static_cast<std::streamoff>(kRootOffset));
  WriteU64(root);
  // The frozen byte is written after the root reference.
  out_->seekp(start_ + static_cast<std::streamoff>(kFrozenOffset));
  const char frozen = static_cast<char>(kFrozen);
  out_->write(&frozen, 1);
  out_->flush();
}

}  // namespace ogawa
