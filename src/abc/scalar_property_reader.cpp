/*
 * Looks up a named scalar property, checks it against the traits and returns sample 0 as raw bytes
 * or as text.
 */
#include "abc/scalar_property_reader.h"

#include "abc/reader_errors.h"

namespace abc {

bool ScalarPropertyMatches(const PropertyHeader& header, const TypedTraits& traits) {
  return header.type == PropertyType::Scalar && header.data_type == traits.data_type &&
         header.metadata.Get("interpretation") == traits.interpretation;
}

ScalarPropertyValue ReadScalarProperty(const CompoundReader& parent, std::string_view name,
                                       const TypedTraits& traits) {
  const auto index = parent.IndexOf(name);
  if (!index) ThrowNamed(kMissingProperty, name);
  // Wide-string traits are rejected even when the header matches.
  if (!ScalarPropertyMatches(parent.Header(*index), traits) || traits.data_type.pod == Pod::Wstring) {
    ThrowNamed(kPropertyTypeMismatch, name);
  }
  ScalarSample sample = parent.ReadScalar(*index, 0);
  ScalarPropertyValue value;
  if (traits.data_type.pod == Pod::String) {
    // Takes the sample's first string by move.
    value.text = std::move(sample.strings.front());
  } else {
    // Numeric samples are copied byte for byte.
    value.bytes.assign(sample.bytes.begin(), sample.bytes.end());
  }
  return value;
}

}  // namespace abc
