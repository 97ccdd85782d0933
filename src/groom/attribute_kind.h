#pragma once
// The attribute kind rule: an attribute's kind follows from its name and first element.

#include "groom/bulk_array.h"
#include "groom/vocabulary.h"

#include <optional>

namespace groom {

inline constexpr const char* kUnsupportedTupleMessage = "Only vec2/vec3 groom attributes are supported";

// The kind, or nullopt for a first element that is an array of neither two nor three
// elements (kUnsupportedTupleMessage). Precondition: `values` is not empty.
[[nodiscard]] std::optional<AttributeKind> ClassifyAttribute(std::string_view name, const BulkArray& values);

}  // namespace groom
