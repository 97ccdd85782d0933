// Grisu2 as RapidJSON's dtoa runs it, step for step, with two changes that keep every digit:
// the cached power is found by integer arithmetic instead of a floating-point logarithm, and
// when no integer digit can end the number (the usual case for 17-digit output) the integer
// part is written whole instead of digit by digit with a stop test after each.

#include "json/double_text.h"

#include <rapidjson/internal/dtoa.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace json {
namespace {

using rapidjson::internal::DiyFp;

constexpr std::uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// The cached power of ten RapidJSON picks for a boundary of binary exponent `e`, and its
// decimal exponent K. RapidJSON rounds (-61 - e) * log10(2) + 347 up in floating point; the
// same k comes from fixed point with log10(2) in 32 fractional bits, for every exponent a
// double's boundary can have (the tests compare the texts of doubles of every exponent).
DiyFp CachedPower(int e, int& K) {
  constexpr std::int64_t kLog10Of2 = 1292913986;  // log10(2) * 2^32, rounded down
  constexpr std::int64_t kOne = std::int64_t{1} << 32;
  const std::int64_t scaled = (-61 - std::int64_t{e}) * kLog10Of2 + 347 * kOne;  // positive
  const int k = static_cast<int>((scaled + kOne - 1) >> 32);
  const unsigned index = static_cast<unsigned>((k >> 3) + 1);
  K = -(-348 + static_cast<int>(index << 3));
  return rapidjson::internal::GetCachedPowerByIndex(index);
}

// Writes the decimal digits of n > 0, two at a time from the last, and returns how many.
int WriteDigits(std::uint32_t n, char* out) {
  const int count = static_cast<int>(rapidjson::internal::CountDecimalDigit32(n));
  const char* pairs = rapidjson::internal::GetDigitsLut();
  char* end = out + count;
  for (; n >= 100; n /= 100) {
    end -= 2;
    std::memcpy(end, pairs + 2 * (n % 100), 2);
  }
  if (n >= 10) {
    std::memcpy(end - 2, pairs + 2 * n, 2);
  } else {
    end[-1] = static_cast<char>('0' + n);
  }
  return count;
}

// RapidJSON's DigitGen. The digit count is kept in a local, and the integer part takes the
// whole-write path when the fraction alone exceeds delta: every stop test there compares
// (rest << shift) + p2 >= p2 with delta, so none of them can stop.
void GenerateDigits(const DiyFp& W, const DiyFp& Mp, std::uint64_t delta, char* buffer, int& length, int& K) {
  const int shift = -Mp.e;
  const std::uint64_t one = std::uint64_t{1} << shift;
  const std::uint64_t wp_w = Mp.f - W.f;
  auto p1 = static_cast<std::uint32_t>(Mp.f >> shift);
  std::uint64_t p2 = Mp.f & (one - 1);
  int len = 0;
  if (p2 > delta && p1 < kPow10[9]) {
    if (p1 != 0) len = WriteDigits(p1, buffer);
  } else {
    for (unsigned kappa = rapidjson::internal::CountDecimalDigit32(p1); kappa > 0;) {
      const std::uint32_t d = p1 / kPow10[kappa - 1];
      p1 %= kPow10[kappa - 1];
      if (d || len) buffer[len++] = static_cast<char>('0' + d);
      --kappa;
      const std::uint64_t rest = (static_cast<std::uint64_t>(p1) << shift) + p2;
      if (rest <= delta) {
        K += static_cast<int>(kappa);
        rapidjson::internal::GrisuRound(buffer, len, delta, rest, static_cast<std::uint64_t>(kPow10[kappa]) << shift,
                                        wp_w);
        length = len;
        return;
      }
    }
  }
  for (int kappa = 0;;) {
    p2 *= 10;
    delta *= 10;
    const auto d = static_cast<char>(p2 >> shift);
    if (d || len) buffer[len++] = static_cast<char>('0' + d);
    p2 &= one - 1;
    --kappa;
    if (p2 < delta) {
      K += kappa;
      const int index = -kappa;
      rapidjson::internal::GrisuRound(buffer, len, delta, p2, one, wp_w * (index < 9 ? kPow10[index] : 0));
      length = len;
      return;
    }
  }
}

// RapidJSON's Grisu2: the digits of a positive finite double and their decimal exponent K.
void Grisu2(double value, char* buffer, int& length, int& K) {
  const DiyFp v(value);
  DiyFp w_m;
  DiyFp w_p;
  v.NormalizedBoundaries(&w_m, &w_p);
  const DiyFp c_mk = CachedPower(w_p.e, K);
  const DiyFp W = v.Normalize() * c_mk;
  DiyFp Wp = w_p * c_mk;
  DiyFp Wm = w_m * c_mk;
  Wm.f++;
  Wp.f--;
  GenerateDigits(W, Wp, Wp.f - Wm.f, buffer, length, K);
}

}  // namespace

char* WriteDoubleText(double value, char* out) {
  if (value == 0.0) {
    if (std::signbit(value)) *out++ = '-';
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  int length = 0;
  int K = 0;
  Grisu2(value, out, length, K);
  return rapidjson::internal::Prettify(out, length, K, 324);
}

}  // namespace json
