#pragma once
// The structural gate of `write`: checks a groom document in a fixed order and throws
// std::runtime_error with the first violation's message.

#include "groom/json_types.h"

namespace groom {

// Takes any value: a root that is not an object fails with "Missing positions". Throws
// std::runtime_error with the message of the first violation; changes nothing.
void ValidateGroomDocument(const JsonValue& root);

}  // namespace groom
