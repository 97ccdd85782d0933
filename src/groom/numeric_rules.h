#pragma once
// The numeric rules every value passes on its way from a groom into an archive. Each gives
// the rule's message instead of a result, so that its caller decides when a failure is
// reported and what it names.

#include "groom/value.h"

#include <cstdint>
#include <optional>

namespace groom {

// Finite, magnitude at most 1,000,000 (tested on the double), rounded to float32. Fails with
// "Non-finite or implausible coordinate/attribute"; for a value that is not a number, with
// "Attribute must contain numbers". Returns nullptr and sets `out`, or returns the message.
[[nodiscard]] const char* ConvertPlausibleFloat(Number number, float& out);
[[nodiscard]] const char* ConvertPlausibleFloat(const Value& value, float& out);

// Integral and within the signed 32-bit range (tested on the double). Fails with "Attribute
// must contain signed 32-bit integral numbers", for a value that is not a number too.
[[nodiscard]] const char* ConvertStrictInt32(Number number, std::int32_t& out);
[[nodiscard]] const char* ConvertStrictInt32(const Value& value, std::int32_t& out);


// The rules for an element that may not be a number (a tuple of a column, where a number is
// expected): nullopt fails as any value that is not a number (null, here) does.
[[nodiscard]] inline const char* ConvertPlausibleFloat(std::optional<Number> number, float& out) {
  return number ? ConvertPlausibleFloat(*number, out) : ConvertPlausibleFloat(Value{}, out);
}
[[nodiscard]] inline const char* ConvertStrictInt32(std::optional<Number> number, std::int32_t& out) {
  return number ? ConvertStrictInt32(*number, out) : ConvertStrictInt32(Value{}, out);
}

// A non-negative integer literal; nullopt otherwise.
[[nodiscard]] std::optional<std::uint64_t> ReadDeclaredCount(const Value& value);

}  // namespace groom
