#include "groom/numeric_rules.h"

#include <cmath>
#include <stdexcept>

namespace groom {
namespace {

constexpr double kPlausibleMagnitude = 1'000'000.0;
constexpr double kInt32Min = -2'147'483'648.0;
constexpr double kInt32Max = 2'147'483'647.0;

}  // namespace

float ReadPlausibleFloat(const JsonValue& value) {
  if (!value.IsNumber()) throw std::runtime_error("Attribute must contain numbers");
  // GetDouble converts 32-bit integers exactly and rounds 64-bit ones to the nearest double.
  const double x = value.GetDouble();
  if (!std::isfinite(x) || std::fabs(x) > kPlausibleMagnitude) {
    throw std::runtime_error("Non-finite or implausible coordinate/attribute");
  }
  return static_cast<float>(x);
}

std::int32_t ReadStrictInt32(const JsonValue& value) {
  constexpr const char* kMessage = "Attribute must contain signed 32-bit integral numbers";
  if (!value.IsNumber()) throw std::runtime_error(kMessage);
  const double x = value.GetDouble();
  if (!std::isfinite(x) || std::trunc(x) != x || x < kInt32Min || x > kInt32Max) {
    throw std::runtime_error(kMessage);
  }
  return static_cast<std::int32_t>(x);
}

std::optional<std::uint64_t> ReadDeclaredCount(const JsonValue& value) {
  // Only integer literals carry the unsigned 64-bit flag; doubles never do, even when integral.
  if (!value.IsUint64()) return std::nullopt;
  return value.GetUint64();
}

}  // namespace groom
