#pragma once
// The Ogawa container, write side: a 16-byte header, then data and group blocks appended in
// the order they are finished, and at close the root offset and the frozen flag patched in.

#include "ogawa/ogawa_format.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>

namespace ogawa {

// Owns the write position of one archive inside a caller's stream. The stream's exception
// mask is left as the caller set it: a failed write only sets the stream's state, which the
// caller tests after closing the stream.
class OgawaWriter {
 public:
  // Writes the header (not frozen, root offset 0) at the stream's current position; all
  // offsets count from there. Precondition: `out` outlives the writer.
  explicit OgawaWriter(std::ostream& out);
  OgawaWriter(const OgawaWriter&) = delete;
  OgawaWriter& operator=(const OgawaWriter&) = delete;

  // Appends one data block holding the parts back to back under one size. Returns its
  // reference, or kEmptyData (nothing written) for an empty payload. Throws
  // std::runtime_error while a streamed data block is pending, as the calls below do.
  [[nodiscard]] ChildRef WriteData(std::initializer_list<std::span<const std::byte>> parts);

  // Streamed form for payloads produced piece by piece: BeginData announces the payload size,
  // AppendData calls then supply exactly that many bytes before any other block is written.
  // Throws std::runtime_error on a pending block or on more bytes than announced.
  [[nodiscard]] ChildRef BeginData(std::uint64_t size);
  void AppendData(std::span<const std::byte> bytes);

  // Appends a group block. Returns its reference, or kEmptyGroup (nothing written) when there
  // are no children. Precondition: every child is already written.
  [[nodiscard]] ChildRef WriteGroup(std::span<const ChildRef> children);

  // Points the header at `root`, sets the frozen flag and flushes. A stream whose start
  // position was unknown (not seekable) cannot be patched and is put into the failed state.
  // Precondition: `root` is a group written by this writer.
  void Close(ChildRef root);

 private:
  void RequireNoPendingData() const;
  void WriteBytes(std::span<const std::byte> bytes);
  void WriteU64(std::uint64_t value);

  std::ostream* out_;
  std::ostream::pos_type start_;
  std::uint64_t end_ = 0;      // offset of the next block
  std::uint64_t pending_ = 0;  // bytes still owed to a streamed data block
};

}  // namespace ogawa
