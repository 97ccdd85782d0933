#pragma once
// Reading sample 0 of a typed scalar property. The header must match the traits exactly:
// scalar, same POD, same extent, same interpretation.

#include "abc/archive_reader.h"
#include "abc/typed_traits.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace abc {

// True when `header` is a scalar of exactly the traits' data type and interpretation.
bool ScalarPropertyMatches(const PropertyHeader& header, const TypedTraits& traits);

// Numeric traits: `bytes` holds podSize × extent bytes. String traits: `text`.
struct ScalarPropertyValue {
  std::vector<std::byte> bytes;
  std::string text;
};

// Throws kMissingProperty + name when absent (as from an invalid `parent`),
// kPropertyTypeMismatch + name when the header does not match, kPropertyWithoutSamples +
// name when it has no sample.
ScalarPropertyValue ReadScalarProperty(const CompoundReader& parent, std::string_view name,
                                       const TypedTraits& traits);

}  // namespace abc
