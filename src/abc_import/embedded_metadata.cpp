#include "abc_import/embedded_metadata.h"

#include "abc/archive_reader.h"
#include "abc/reader_errors.h"
#include "groom_archive/layout.h"
#include "fileio/json_text.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace abc_import {

void ParseEmbeddedMetadata(std::string_view text, groom::JsonDocument& document) {
  // The parser reads a NUL-terminated text, so the stored text ends at its first NUL.
  const std::string terminated(text.substr(0, text.find('\0')));
  if (!fileio::ParseJsonObject(terminated.c_str(), document)) {
    throw std::runtime_error("Invalid embedded Miravel metadata");
  }
}

void ReadEmbeddedMetadata(const abc::CompoundReader& user_properties, groom::JsonDocument& document) {
  using groom_archive::kMiravelMetadataProperty;
  if (!user_properties.Valid()) return;
  const std::optional<std::size_t> index = user_properties.IndexOf(kMiravelMetadataProperty);
  if (!index) return;
  const abc::PropertyHeader& header = user_properties.Header(*index);
  if (header.type != abc::PropertyType::Scalar || header.data_type != abc::DataType{abc::Pod::String, 1}) {
    abc::ThrowNamed(abc::kPropertyTypeMismatch, kMiravelMetadataProperty);
  }
  const abc::ScalarSample sample = user_properties.ReadScalar(*index, 0);
  if (sample.strings.size() != 1) throw std::runtime_error(std::string(abc::kDamagedArchive));
  ParseEmbeddedMetadata(sample.strings.front(), document);
}

}  // namespace abc_import
