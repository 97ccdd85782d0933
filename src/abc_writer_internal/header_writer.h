#pragma once
// Object and property headers as stored in their parents' header blocks, the indexed
// metadata table whose slots those headers refer to, and the default time sampling.

#include "abc_format/data_type.h"
#include "abc_writer_internal/bytes_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace abc::detail {

// Short metadata texts shared by index, numbered in order of first use.
class MetadataTableBuilder {
 public:
  // The empty index for empty text; the text's slot (1..254), appended on first use; the
  // inline index for text of 256 bytes or more, or when all 254 slots are taken.
  [[nodiscard]] std::uint8_t IndexOf(std::string_view text);
  // Each entry in slot order as u8 length and bytes; empty when nothing was indexed.
  [[nodiscard]] ByteBuffer Serialize() const;

 private:
  std::vector<std::string> entries_;
};

// What a property header records about one property once it is finished.
struct PropertyRecord {
  PropertyType type = PropertyType::Compound;
  std::string_view name;
  std::string_view metadata;  // serialized text
  DataType data_type;         // scalar and array only, as are the fields below
  std::uint32_t samples = 0;  // at most one
  bool scalar_like = true;
  bool homogeneous = true;
};

// Precondition: record.samples <= 1 (a property of at most one sample is constant).
void AppendPropertyHeader(ByteBuffer& out, const PropertyRecord& record, std::uint8_t metadata_index);

// A child object's entry in its parent's child-object headers.
void AppendObjectHeader(ByteBuffer& out, std::string_view name, std::string_view metadata, std::uint8_t metadata_index);

// The default time sampling after its sample count: the time per cycle, then the stored times
// (their count, 1, and the start time). The archive's samplings block stores it, and the hash
// of every sampled property takes it in.
void AppendDefaultTimeSampling(ByteBuffer& out);

}  // namespace abc::detail
