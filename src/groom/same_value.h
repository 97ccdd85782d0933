#pragma once
// Whether two values are the same JSON value, compared as values rather than as their text.

#include "groom/value.h"

namespace groom {

// Both alike in kind and contents, as their JSON text would show them: numbers of the same form
// and value (doubles bit for bit, so that -0 is not 0 and a NaN equals only itself), strings
// of the same bytes, arrays element by element, objects with the same names in the same order.
// A column is the array of its elements.
[[nodiscard]] bool SameValue(const Value& a, const Value& b);

// The same for two objects' members.
[[nodiscard]] bool SameMembers(const Object& a, const Object& b);

}  // namespace groom
