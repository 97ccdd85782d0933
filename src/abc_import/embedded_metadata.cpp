#include "abc_import/embedded_metadata.h"

#include "abc_reader/typed_property_reader.h"
#include "groom_archive/layout.h"
#include "json/json_text.h"

#include <stdexcept>
#include <string>

namespace abc_import {

void ParseEmbeddedMetadata(std::string_view text, groom::JsonDocument& document) {
  // The parser reads a NUL-terminated text, so the stored text ends at its first NUL.
  const std::string terminated(text.substr(0, text.find('\0')));
  if (!json::ParseJsonObject(terminated.c_str(), document)) {
    throw std::runtime_error("Invalid embedded Miravel metadata");
  }
}

void ReadEmbeddedMetadata(const abc::CompoundReader& user_properties, groom::JsonDocument& document) {
  using groom_archive::kMiravelMetadataProperty;
  const std::optional<abc::ScalarSample> sample =
      abc::ReadFirstScalar(user_properties, kMiravelMetadataProperty, abc::ScalarShape(abc::kStringTraits));
  if (!sample) return;
  ParseEmbeddedMetadata(sample->strings.front(), document);
}

}  // namespace abc_import
