/*
 * Reads the embedded metadata from sample 0 of a string scalar user property and parses it as a
 * JSON object into plain groom values. Text that is not a JSON object throws.
 */
#include "abc_import/embedded_metadata.h"

#include "abc_reader/typed_property_reader.h"
#include "groom_archive/layout.h"
#include "json/json_text.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace abc_import {

groom::Object ParseEmbeddedMetadata(std::string_view text) {
  std::optional<groom::Object> metadata = json::ParseJsonObject(text);
  if (!metadata) throw std::runtime_error("Invalid embedded Miravel metadata");
  return std::move(*metadata);
}

groom::Object ReadEmbeddedMetadata(const abc::CompoundReader& user_properties) {
  using groom_archive::kMiravelMetadataProperty;
  const std::optional<abc::ScalarSample> sample =
      abc::ReadFirstScalar(user_properties, kMiravelMetadataProperty, abc::ScalarShape(abc::kStringTraits));
  // An archive without the property imports with an empty root rather than failing.
  if (!sample) return {};
  return ParseEmbeddedMetadata(sample->strings.front());
}

}  // namespace abc_import
