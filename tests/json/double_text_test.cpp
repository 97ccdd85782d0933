// WriteDoubleText must give RapidJSON's dtoa text for every finite double: the cases below
// reach every binary exponent (so every cached power), subnormals, the short decimals whose
// digit generation stops in the integer part, and random doubles and floats.

#include "json/double_text.h"

#include <rapidjson/internal/dtoa.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace json {
namespace {

std::string OurText(double value) {
  char text[kDoubleTextRoom];
  return {text, WriteDoubleText(value, text)};
}

std::string RapidJsonText(double value) {
  char text[32];
  return {text, rapidjson::internal::dtoa(value, text)};
}

// Compares both signs of `value`; returns false (after one failure message) on a difference.
bool SameText(double value) {
  for (const double signed_value : {value, -value}) {
    if (OurText(signed_value) != RapidJsonText(signed_value)) {
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint64_t>(signed_value) << ": "
                    << OurText(signed_value) << " instead of " << RapidJsonText(signed_value);
      return false;
    }
  }
  return true;
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(WriteDoubleText, EveryBinaryExponent) {
  std::mt19937_64 random(1);
  constexpr std::uint64_t kSignificand = (std::uint64_t{1} << 52) - 1;
  for (std::uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
    const std::uint64_t significands[] = {0, 1, kSignificand, kSignificand - 1, random() & kSignificand,
                                          random() & kSignificand};
    for (const std::uint64_t significand : significands) {
      if (!SameText(FromBits(exponent << 52 | significand))) return;
    }
  }
}

TEST(WriteDoubleText, Subnormals) {
  for (int bit = 0; bit < 52; ++bit) {
    const std::uint64_t power = std::uint64_t{1} << bit;
    for (const std::uint64_t significand : {power, power + 1, 2 * power - 1}) {
      if (!SameText(FromBits(significand))) return;
    }
  }
}

TEST(WriteDoubleText, ShortDecimalsAndIntegers) {
  for (int scale = -12; scale <= 22; ++scale) {
    for (int digits = 1; digits < 2000; digits += 7) {
      if (!SameText(digits * std::pow(10.0, scale))) return;
    }
  }
  for (std::int64_t n = 1; n < (std::int64_t{1} << 53); n = n * 3 + 1) {
    if (!SameText(static_cast<double>(n))) return;
  }
  for (const double value : {0.0, 0.1, 0.5, 1.0, 1e-7, 1e21, 1e22, 123456789012345680.0,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon()}) {
    if (!SameText(value)) return;
  }
}

TEST(WriteDoubleText, RandomDoublesAndFloats) {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  for (int i = 0; i < 1000000; ++i) {
    const double any = FromBits(random() & ~(std::uint64_t{1} << 63));
    if (std::isfinite(any) && !SameText(any)) return;
    // Points as stored (floats), widened or moved by a double transform, as the import makes them.
    const auto stored = static_cast<float>(coordinate(random));
    if (!SameText(stored) || !SameText(stored * 0.7071067811865476 + 3.25)) return;
  }
}

}  // namespace
}  // namespace json
