#pragma once
// An attribute's values converted to its kind: one contiguous array of the kind's element
// type, as the export writes it.

#include "groom/value.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace groom {

using AttributeValues = std::variant<std::vector<float>, std::vector<std::int32_t>, std::vector<std::string>,
                                     std::vector<Imath::V2f>, std::vector<Imath::V3f>, std::vector<Imath::V3i>>;

struct TypedAttribute {
  std::string_view name;  // the member's name in the groom
  const Value* given;     // the values as the groom holds them
  AttributeValues values;
  // The kind rule's message when the values do not convert (values are then incomplete). It
  // is an export failure: reported when the export comes to write this attribute.
  const char* failure = nullptr;
};

// Converts element after element, each checked for the kind's shape before its components are
// converted in order, stopping at the first that does not fit. Precondition: `given` is an
// array or a column of at least one element.
TypedAttribute ConvertAttribute(std::string_view name, const Value& given);

}  // namespace groom
