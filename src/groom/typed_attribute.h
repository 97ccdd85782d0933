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

// The kind rule's message for values that do not convert to the attribute's kind.
struct KindFailure {
  const char* message;
};

struct TypedAttribute {
  std::string_view name;  // the member's name in the groom
  const Value* given;     // the values as the groom holds them
  // The converted values, or the kind failure of the first element that does not convert: a
  // failure of the export, which reports it only when it comes to write this attribute.
  std::variant<AttributeValues, KindFailure> converted;
};

// Converts element after element, each checked for the kind's shape before its components are
// converted in order, stopping at the first that does not fit. Precondition: `given` is an
// array or a column of at least one element.
[[nodiscard]] TypedAttribute ConvertAttribute(std::string_view name, const Value& given);

// The converted values to write; throws the kind failure as a GroomError naming the attribute.
[[nodiscard]] const AttributeValues& ValuesToWrite(const TypedAttribute& attribute);

}  // namespace groom
