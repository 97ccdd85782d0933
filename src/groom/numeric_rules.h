#pragma once
// The numeric rules every value passes on its way from a groom document into an archive.

#include "groom/json_types.h"

#include <cstdint>
#include <optional>

namespace groom {

// Finite, magnitude at most 1,000,000 (tested on the double), rounded to float32.
// Throws "Attribute must contain numbers" or "Non-finite or implausible coordinate/attribute".
float ReadPlausibleFloat(const JsonValue& value);

// Integral and within the signed 32-bit range.
// Throws "Attribute must contain signed 32-bit integral numbers".
std::int32_t ReadStrictInt32(const JsonValue& value);

// A non-negative integer literal held as an unsigned 64-bit integer; nullopt otherwise.
std::optional<std::uint64_t> ReadDeclaredCount(const JsonValue& value);

}  // namespace groom
