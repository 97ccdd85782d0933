#pragma once
// Resource bounds for files that come from anywhere. Every reader of outside bytes keeps
// three rules:
//
// 1. The largest allocation any field of a file can cause is bounded by the file's size. A
//    count, length, dimension, sample number or offset read from the file is checked against
//    the bytes that would have to hold what it describes before anything is reserved for
//    it; numSamples and declared counts never size an allocation.
// 2. Work is bounded by a small multiple of the file's size plus a fixed allowance
//    (WorkBudget below). Shared blocks, instances and repeated reads are all charged against
//    this one budget per archive; what the import builds from the file grows with the work
//    charged, so it is bounded the same way.
// 3. Nesting and recursion are bounded. Hierarchies and compounds are followed at most
//    kMaxNestingDepth levels deep, walks use explicit stacks, and JSON text nests at most
//    json::kMaxJsonNesting levels.
//
// Where the rules are enforced:
//  - ogawa::File checks every offset, child count and data size against the file;
//  - abc::detail::ArchiveState spends the work budget and caps the depth of object and
//    compound paths (abc_reader_internal/archive_reader_state.h); the metadata table is at
//    most 64 KiB (abc_reader_internal/header_reader.cpp);
//  - the import's walk visits at most one object per 16 bytes of the file
//    (abc_import::MaxWalkVisits) and keeps at most groom::kMaxGroomPoints points;
//  - JSON text: json::kMaxJsonNesting (json/json_text.h); every input is at most
//    fileio::kMaxInputFileBytes.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ogawa {

// Work units allowed per byte of the file, plus a fixed allowance so that small files can
// still be read whole. A unit is about one byte parsed or copied.
inline constexpr std::uint64_t kWorkPerFileByte = 4;
inline constexpr std::uint64_t kWorkAllowance = std::uint64_t{64} << 20;

// Deepest nesting of objects, or of compounds, a reader follows.
inline constexpr std::size_t kMaxNestingDepth = 1000;

// The work budget of one archive of `file_size` bytes, saturating instead of overflowing.
[[nodiscard]] constexpr std::uint64_t WorkBudget(std::uint64_t file_size) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return file_size > (kMax - kWorkAllowance) / kWorkPerFileByte ? kMax : file_size * kWorkPerFileByte + kWorkAllowance;
}

}  // namespace ogawa
