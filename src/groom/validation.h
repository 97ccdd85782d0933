#pragma once
// The structural gate of `write`: checks a groom document in a fixed order and throws
// std::runtime_error with the first violation's message.

#include "groom/json_types.h"

namespace groom {

void ValidateGroomDocument(const JsonValue& root);

}  // namespace groom
