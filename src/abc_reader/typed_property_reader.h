#pragma once
// Opening a typed property by name and reading its first sample, as every reader of this
// layer and the import do. The property is the one the lookup rule finds (the last stored
// header of that name); it opens when its property type and POD are the asked ones and its
// extent is the asked one (for an array, any extent when the traits have no interpretation).
// Interpretation metadata is not compared: only the choice of a geometry parameter's reader
// compares it (GeomParamMatches).

#include "abc_format/typed_traits.h"
#include "abc_reader/archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace abc {

// The property type and data type a property must have to open. Extent 0 accepts any extent.
struct PropertyShape {
  PropertyType type;
  Pod pod;
  std::uint8_t extent;
};

[[nodiscard]] PropertyShape ScalarShape(const TypedTraits& traits);
[[nodiscard]] PropertyShape ArrayShape(const TypedTraits& traits);

[[nodiscard]] bool Opens(const PropertyHeader& header, const PropertyShape& shape);

// The one rule for a property read by name: nothing when `parent` (valid or not) has no
// property `name`; kPropertyTypeMismatch + `label` when it has one that does not open as
// `shape`. Otherwise the stored position of the property. `label` names the property in
// messages (the name itself unless given).
std::optional<std::size_t> FindTypedProperty(const CompoundReader& parent, std::string_view name,
                                             const PropertyShape& shape, std::string_view label = {});

// As FindTypedProperty, then kMissingProperty + label when absent.
std::size_t RequireTypedProperty(const CompoundReader& parent, std::string_view name, const PropertyShape& shape,
                                 std::string_view label = {});

// Sample 0 of the scalar or array property found by FindTypedProperty; nothing when absent.
// Throws kPropertyWithoutSamples + name when it has no sample.
[[nodiscard]]
std::optional<ScalarSample> ReadFirstScalar(const CompoundReader& parent, std::string_view name,
                                            const PropertyShape& shape, std::string_view label = {});
[[nodiscard]]
std::optional<ArraySample> ReadFirstArray(const CompoundReader& parent, std::string_view name,
                                          const PropertyShape& shape, std::string_view label = {});

}  // namespace abc
