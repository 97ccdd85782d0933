#pragma once
// Geometry parameters: an array property, or an indexed compound holding ".vals" and
// ".indices". Matching follows the strict rule; reading resolves the indices.

#include "abc_format/typed_traits.h"
#include "abc_reader/archive_reader.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace abc {

// The two arrays inside an indexed geometry parameter's compound.
inline constexpr std::string_view kIndexedValues = ".vals";
inline constexpr std::string_view kIndexedIndices = ".indices";

// Strict match. Compound: "podName" equals the traits' POD name, "podExtent" (leading
// digits) equals the extent unless the traits have no interpretation, and "interpretation"
// equals the traits'. Array: same POD, same extent unless the traits have no
// interpretation, same interpretation. Scalar: never.
[[nodiscard]] bool GeomParamMatches(const PropertyHeader& header, const TypedTraits& traits);

// The leading decimal integer of `text` as C's atoi reads it, saturated instead of
// overflowing (how a "podExtent" entry is read).
[[nodiscard]] long long LeadingInteger(std::string_view text);

struct GeomParamSample {
  GeometryScope scope = GeometryScope::Constant;
  DataType stored;                 // the value array's data type as stored
  std::size_t element_count = 0;   // after index resolution
  // Numeric values of an unindexed parameter: a view into the file's bytes.
  std::span<const std::byte> stored_values;
  // Numeric values of an indexed parameter, resolved.
  std::vector<std::byte> expanded_values;
  bool indexed = false;
  // Numeric: element_count × extent(traits) components, valid while the file's bytes are.
  [[nodiscard]] std::span<const std::byte> Values() const {
    return indexed ? std::span<const std::byte>(expanded_values) : stored_values;
  }
  std::vector<std::string> strings;  // string traits: element_count strings
};

// Sample 0 of the parameter `name`, indices resolved (an invalid `parent` holds none). The
// parameter, its ".vals" and its ".indices" are found by the lookup rule and opened as
// FindTypedProperty opens them: the value array's POD must be the traits' and its extent the
// traits' (or any, for traits without interpretation); the indices must be uint32 of any
// extent (their first element count of values is read) and in range. Throws kMissingProperty,
// kPropertyTypeMismatch or kPropertyWithoutSamples followed by the name, or the damaged
// archive error for an index out of range.
[[nodiscard]]
GeomParamSample ReadExpandedGeomParam(const CompoundReader& parent, std::string_view name,
                                      const TypedTraits& traits);

}  // namespace abc
