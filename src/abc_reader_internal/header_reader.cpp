/*
 * Turns the archive's raw header blocks into time samplings, a metadata table and the object and
 * property headers, reading each block front to back with a byte cursor and throwing the damaged
 * archive error at the first field that breaks a rule. The header parsers take the metadata table
 * as input, so it must be parsed before them. Parsed metadata sits behind shared pointers, so one
 * table entry can be handed to every header that names it.
 */
#include "abc_reader_internal/header_reader.h"

#include "abc_format/header_format.h"
#include "abc_reader/reader_errors.h"
#include "ogawa/byte_cursor.h"

#include <cfloat>
#include <memory>

namespace abc::detail {

namespace {

using ogawa::ByteCursor;

// Time per cycle that marks an acyclic sampling.
constexpr double kAcyclicTimePerCycle = DBL_MAX / 32.0;
constexpr std::size_t kMaxMetadataTableBytes = 65536;

SharedMetaData ParseShared(std::string_view text) {
  return SharedMetaData(std::make_shared<const MetaData>(MetaData::Parse(text)));
}

TimeSampling ParseOneTimeSampling(ByteCursor& cursor) {
  TimeSampling sampling;
  sampling.max_samples = cursor.Read<std::uint32_t>();
  sampling.time_per_cycle = cursor.Read<double>();
  const std::uint32_t count = cursor.Read<std::uint32_t>();
  // Each stored time takes eight bytes, so a count the remaining bytes cannot hold is rejected
  // before the vector is sized from it.
  if (count == 0 || count > cursor.Remaining() / 8) ThrowDamaged();
  const double tpc = sampling.time_per_cycle;
  // Accepts exactly the acyclic marker or a value strictly between zero and it; NaN, zero and
  // negative values fail both tests.
  if (tpc != kAcyclicTimePerCycle && !(tpc > 0.0 && tpc < kAcyclicTimePerCycle)) ThrowDamaged();
  sampling.stored_times.resize(count);
  for (double& time : sampling.stored_times) time = cursor.Read<double>();
  for (std::size_t i = 1; i < count; ++i) {
    // Written as a negated comparison so a NaN time fails too; times 0.0, 0.5, 0.5 fail at the
    // third.
    if (!(sampling.stored_times[i] > sampling.stored_times[i - 1])) ThrowDamaged();
  }
  return sampling;
}

SharedMetaData ReadMetadataRef(ByteCursor& cursor, std::uint32_t index, std::size_t size_width,
                               const MetadataTable& table) {
  // The inline index means the metadata text follows in the header, its size stored in
  // `size_width` bytes; any other index picks a table entry, 0 being the empty metadata.
  if (index == kInlineMetadataIndex) {
    const std::uint32_t size = cursor.ReadSized(size_width);
    return ParseShared(cursor.TakeText(size));
  }
  if (index >= table.size()) ThrowDamaged();
  return table[index];
}

std::string ReadName(ByteCursor& cursor, std::size_t size_width) {
  const std::uint32_t size = cursor.ReadSized(size_width);
  if (size == 0) ThrowDamaged();
  return std::string(cursor.TakeText(size));
}

// The changed-sample bounds: stored explicitly, constant, or every sample a change.
void ReadChangedBounds(ByteCursor& cursor, std::uint32_t info, std::size_t width, PropertyHeader& header) {
  if (info & kHasChangedBounds) {
    header.first_changed = cursor.ReadSized(width);
    header.last_changed = cursor.ReadSized(width);
    if (header.first_changed > header.last_changed) ThrowDamaged();
  } else if ((info & kConstant) || header.num_samples < 2) {
    header.first_changed = 0;
    header.last_changed = 0;
  } else {
    header.first_changed = 1;
    header.last_changed = header.num_samples - 1;
  }
}

PropertyHeader ParseOnePropertyHeader(ByteCursor& cursor, const MetadataTable& table, std::size_t num_time_samplings) {
  PropertyHeader header;
  const std::uint32_t info = cursor.Read<std::uint32_t>();
  const std::uint32_t type = kTypeField.Get(info);
  const std::uint32_t hint = kSizeHintField.Get(info);
  // The two hint bits set the width of every sized field of this header: 0, 1 and 2 give 1, 2 and
  // 4 bytes.
  if (hint == 3) ThrowDamaged();
  const std::size_t width = std::size_t{1} << hint;
  const std::uint32_t metadata_index = kMetadataIndexField.Get(info);

  // A compound header stores only its name and metadata; the sample fields are read just for
  // scalars and arrays, in stored order.
  if (type == kCompoundType) {
    header.type = PropertyType::Compound;
  } else {
    header.type = type == kScalarType ? PropertyType::Scalar : PropertyType::Array;
    const std::uint32_t pod = kPodField.Get(info);
    const std::uint32_t extent = kExtentField.Get(info);
    if (pod >= kPodCount || extent == 0) ThrowDamaged();
    header.data_type = {static_cast<Pod>(pod), static_cast<std::uint8_t>(extent)};
    header.scalar_like = (info & kScalarLikeBit) != 0;
    header.homogeneous = (info & kHomogeneous) != 0;
    header.num_samples = cursor.ReadSized(width);
    ReadChangedBounds(cursor, info, width, header);
    if (info & kHasTimeSamplingIndex) header.time_sampling_index = cursor.ReadSized(width);
    // Checked even when no index is stored, so the header's default index must also be below the
    // count.
    if (header.time_sampling_index >= num_time_samplings) ThrowDamaged();
  }
  header.name = ReadName(cursor, width);
  header.metadata = ReadMetadataRef(cursor, metadata_index, width, table);
  return header;
}

}  // namespace

std::vector<TimeSampling> ParseTimeSamplings(std::span<const std::byte> block) {
  std::vector<TimeSampling> samplings;
  ByteCursor cursor(block);
  while (!cursor.AtEnd()) samplings.push_back(ParseOneTimeSampling(cursor));
  return samplings;
}

MetadataTable ParseMetadataTable(std::span<const std::byte> block) {
  if (block.size() > kMaxMetadataTableBytes) ThrowDamaged();
  // The empty metadata goes in first so the i-th stored string lands at index i, as
  // ReadMetadataRef expects; a one-byte length caps each string at 255 bytes.
  MetadataTable table{SharedMetaData()};
  ByteCursor cursor(block);
  while (!cursor.AtEnd()) {
    const std::uint8_t size = cursor.Read<std::uint8_t>();
    table.push_back(ParseShared(cursor.TakeText(size)));
  }
  return table;
}

std::vector<ObjectHeader> ParseObjectHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                             std::size_t max_count) {
  std::vector<ObjectHeader> headers;
  ByteCursor cursor(block);
  while (!cursor.AtEnd()) {
    // Checked before each header, so exactly `max_count` headers pass and any bytes left after
    // that many throw.
    if (headers.size() == max_count) ThrowDamaged();
    ObjectHeader header;
    header.name = ReadName(cursor, kObjectHeaderSizeWidth);
    const std::uint8_t metadata_index = cursor.Read<std::uint8_t>();
    header.metadata = ReadMetadataRef(cursor, metadata_index, kObjectHeaderSizeWidth, table);
    headers.push_back(std::move(header));
  }
  return headers;
}

std::vector<PropertyHeader> ParsePropertyHeaders(std::span<const std::byte> block, const MetadataTable& table,
                                                 std::size_t num_time_samplings, std::size_t max_count) {
  std::vector<PropertyHeader> headers;
  ByteCursor cursor(block);
  while (!cursor.AtEnd()) {
    if (headers.size() == max_count) ThrowDamaged();
    headers.push_back(ParseOnePropertyHeader(cursor, table, num_time_samplings));
  }
  return headers;
}

}  // namespace abc::detail
