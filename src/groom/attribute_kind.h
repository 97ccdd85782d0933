#pragma once
// The attribute kind rule: an attribute's kind follows from its name and first element.

#include "groom/bulk_array.h"
#include "groom/vocabulary.h"

namespace groom {

// Precondition: `values` is not empty. Throws "Only vec2/vec3 groom attributes are
// supported" for a first element that is an array of neither two nor three elements.
AttributeKind ClassifyAttribute(std::string_view name, const BulkArray& values);

}  // namespace groom
