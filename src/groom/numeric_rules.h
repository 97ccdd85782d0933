#pragma once
// The numeric rules every value passes on its way from a groom into an archive. Each gives
// the rule's message instead of a result, so that its caller decides when a failure is
// reported and what it names. Every rule tests the number as a double (ToDouble's), so the
// rules on a double are the rules themselves, inline for loops over a column's numbers.

#include "groom/value.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace groom {

inline constexpr const char* kNotNumberMessage = "Attribute must contain numbers";
inline constexpr const char* kImplausibleMessage = "Non-finite or implausible coordinate/attribute";
inline constexpr const char* kNotInt32Message = "Attribute must contain signed 32-bit integral numbers";

inline constexpr double kPlausibleMagnitude = 1'000'000.0;
inline constexpr double kInt32Min = -2'147'483'648.0;
inline constexpr double kInt32Max = 2'147'483'647.0;

// Finite, magnitude at most 1,000,000, rounded to float32. Fails with kImplausibleMessage; for
// a value that is not a number, with kNotNumberMessage. Returns nullptr and sets `out`, or
// returns the message.
[[nodiscard]] inline const char* ConvertPlausibleFloat(double x, float& out) {
  if (!std::isfinite(x) || std::fabs(x) > kPlausibleMagnitude) return kImplausibleMessage;
  out = static_cast<float>(x);
  return nullptr;
}
[[nodiscard]] inline const char* ConvertPlausibleFloat(Number number, float& out) {
  return ConvertPlausibleFloat(ToDouble(number), out);
}
[[nodiscard]] const char* ConvertPlausibleFloat(const Value& value, float& out);

// Integral and within the signed 32-bit range. Fails with kNotInt32Message, for a value that is
// not a number too.
[[nodiscard]] inline const char* ConvertStrictInt32(double x, std::int32_t& out) {
  if (!std::isfinite(x) || std::trunc(x) != x || x < kInt32Min || x > kInt32Max) {
    return kNotInt32Message;
  }
  out = static_cast<std::int32_t>(x);
  return nullptr;
}
[[nodiscard]] inline const char* ConvertStrictInt32(Number number, std::int32_t& out) {
  return ConvertStrictInt32(ToDouble(number), out);
}
[[nodiscard]] const char* ConvertStrictInt32(const Value& value, std::int32_t& out);

// The rule of the archive's number type of `out`: ConvertPlausibleFloat into a float,
// ConvertStrictInt32 into a 32-bit integer. `number` is a value, a number or a double.
template <typename NumberOrValue>
[[nodiscard]] const char* ConvertToArchiveType(const NumberOrValue& number, float& out) {
  return ConvertPlausibleFloat(number, out);
}
template <typename NumberOrValue>
[[nodiscard]] const char* ConvertToArchiveType(const NumberOrValue& number, std::int32_t& out) {
  return ConvertStrictInt32(number, out);
}

// A non-negative integer literal; nullopt otherwise.
[[nodiscard]] std::optional<std::uint64_t> ReadDeclaredCount(const Value& value);

}  // namespace groom
