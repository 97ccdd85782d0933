#include "groom/numeric_rules.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace groom {
namespace {

constexpr double kPlausibleMagnitude = 1'000'000.0;
constexpr double kInt32Min = -2'147'483'648.0;
constexpr double kInt32Max = 2'147'483'647.0;
constexpr const char* kNotNumber = "Attribute must contain numbers";
constexpr const char* kImplausible = "Non-finite or implausible coordinate/attribute";
constexpr const char* kNotInt32 = "Attribute must contain signed 32-bit integral numbers";

}  // namespace

const char* ConvertPlausibleFloat(Number number, float& out) {
  const double x = ToDouble(number);
  if (!std::isfinite(x) || std::fabs(x) > kPlausibleMagnitude) return kImplausible;
  out = static_cast<float>(x);
  return nullptr;
}

const char* ConvertPlausibleFloat(const Value& value, float& out) {
  const Number* number = AsNumber(value);
  return number == nullptr ? kNotNumber : ConvertPlausibleFloat(*number, out);
}

const char* ConvertStrictInt32(Number number, std::int32_t& out) {
  const double x = ToDouble(number);
  if (!std::isfinite(x) || std::trunc(x) != x || x < kInt32Min || x > kInt32Max) return kNotInt32;
  out = static_cast<std::int32_t>(x);
  return nullptr;
}

const char* ConvertStrictInt32(const Value& value, std::int32_t& out) {
  const Number* number = AsNumber(value);
  return number == nullptr ? kNotInt32 : ConvertStrictInt32(*number, out);
}

std::optional<std::uint64_t> ReadDeclaredCount(const Value& value) {
  // Only integer literals count; a double never does, even when integral.
  const Number* number = AsNumber(value);
  if (number == nullptr) return std::nullopt;
  switch (number->form) {
    case Number::Form::Int:
      if (number->bits.i < 0) return std::nullopt;
      return static_cast<std::uint64_t>(number->bits.i);
    case Number::Form::UInt: return number->bits.u;
    case Number::Form::Double: break;
  }
  return std::nullopt;
}

}  // namespace groom
