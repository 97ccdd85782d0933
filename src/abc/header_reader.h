#pragma once
// Parsing the archive's header blocks: time samplings, the indexed metadata table, the
// child-object headers of an object and the property headers of a compound. Every field is
// checked against its block; a violation throws the damaged archive error.

#include "abc/archive_reader.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace abc::detail {

// Entry 0 is the empty metadata; entry i (1..) is the i-th stored string.
using MetadataTable = std::vector<SharedMetaData>;

// Precondition: `block` is the payload of root child 4.
std::vector<TimeSampling> ParseTimeSamplings(std::span<const std::byte> block);

// Precondition: `block` is the payload of root child 5 (empty when absent).
MetadataTable ParseMetadataTable(std::span<const std::byte> block);

struct ObjectHeader {
  std::string name;
  SharedMetaData metadata;
};

// Precondition: `block` is an object's headers block without its 32 trailing hash bytes.
// At most `max_count` headers are accepted.
std::vector<ObjectHeader> ParseObjectHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                             std::size_t max_count);

// Precondition: `block` is a compound's property-headers block. At most `max_count`
// headers are accepted; time sampling indices must be below `num_time_samplings`.
std::vector<PropertyHeader> ParsePropertyHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                                 std::size_t num_time_samplings, std::size_t max_count);

}  // namespace abc::detail
