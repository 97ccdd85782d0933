#pragma once
// Parsing the archive's header blocks: time samplings, the indexed metadata table, the
// child-object headers of an object and the property headers of a compound. Every field is
// checked against its block; a violation throws the damaged archive error.

#include "abc_format/time_sampling.h"
#include "abc_reader/archive_reader.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace abc::detail {

// Entry 0 is the empty metadata; entry i (1..) is the i-th stored string.
using MetadataTable = std::vector<SharedMetaData>;

// The time samplings block (root child kTimeSamplingsChild).
[[nodiscard]] std::vector<TimeSampling> ParseTimeSamplings(std::span<const std::byte> block);

// The metadata table block (root child kMetadataTableChild; empty when absent), at most 64 KiB.
[[nodiscard]] MetadataTable ParseMetadataTable(std::span<const std::byte> block);

struct ObjectHeader {
  std::string name;
  SharedMetaData metadata;
};

// An object's child headers block without its trailing hashes. At most `max_count` headers
// are accepted.
[[nodiscard]]
std::vector<ObjectHeader> ParseObjectHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                             std::size_t max_count);

// A compound's property headers block. At most `max_count` headers are accepted; time
// sampling indices must be below `num_time_samplings`.
[[nodiscard]]
std::vector<PropertyHeader> ParsePropertyHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                                 std::size_t num_time_samplings, std::size_t max_count);

}  // namespace abc::detail
