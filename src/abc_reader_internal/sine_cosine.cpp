#include "abc_reader_internal/sine_cosine.h"

#include <cassert>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace abc {
namespace {

// pi/2 as three 33-bit parts and the rest: a multiple n < 2^20 of each part is exact.
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kHalfPi3Rest = 8.47842766036889956997e-32;
// Arguments up to 2^20 pi/2 are reduced directly; larger ones with the bits of 2/pi.
constexpr double kDirectLimit = 1647099.0;
// pi/2 as a sum of two doubles.
constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;

// The first 1280 bits of the fraction of 2/pi, most significant first: the largest double,
// about 2^1024, needs those up to its bit 2^-1 and 256 more.
constexpr std::array<std::uint32_t, 40> kTwoOverPiWords = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

// Unevaluated sums of two doubles (about 106 bits), so that each result is rounded once, at
// the end: correctly rounded but in cases closer to a rounding boundary than 2^-100.
struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

DoubleDouble TwoSum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// Exact product by splitting each factor into halves of 26 bits (no fused multiply-add).
DoubleDouble TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double a_big = kSplitter * a, b_big = kSplitter * b;
  const double a_hi = a_big - (a_big - a), b_hi = b_big - (b_big - b);
  const double a_lo = a - a_hi, b_lo = b - b_hi;
  const double product = a * b;
  return {product, ((a_hi * b_hi - product) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DoubleDouble Normalized(double hi, double lo) {
  const double sum = hi + lo;
  return {sum, lo - (sum - hi)};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble sum = TwoSum(a.hi, b.hi);
  return Normalized(sum.hi, sum.lo + a.lo + b.lo);
}

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble product = TwoProduct(a.hi, b.hi);
  return Normalized(product.hi, product.lo + (a.hi * b.lo + a.lo * b.hi));
}

// Precondition: `divisor` is a small positive integer.
DoubleDouble Divide(DoubleDouble a, double divisor) {
  assert(divisor >= 1.0);
  const double first = a.hi / divisor;
  const DoubleDouble back = TwoProduct(first, divisor);
  const double second = (((a.hi - back.hi) - back.lo) + a.lo) / divisor;
  return Normalized(first, second);
}

// 1 - x²/(f(1)) (1 - x²/f(2) (1 - ...)) from the innermost term out: the Taylor series of sine
// (divided by x) and cosine, nested. 14 terms reach 2^-110 on [-pi/4, pi/4].
template <typename Divisor>
DoubleDouble NestedSeries(DoubleDouble x_squared, Divisor divisor) {
  constexpr int kTerms = 14;
  DoubleDouble t{1.0, 0.0};
  for (int k = kTerms; k >= 1; --k) {
    const DoubleDouble term = Divide(Multiply(x_squared, t), divisor(k));
    t = Add({1.0, 0.0}, {-term.hi, -term.lo});
  }
  return t;
}

// x - n pi/2, with |result| <= pi/4 (about), as a double-double: each product n times a part
// is exact, and so is each sum but the last, which carries the smallest terms.
struct Reduced {
  int quadrant = 0;  // n mod 4
  DoubleDouble value;
};

// Precondition: 0 <= x <= kDirectLimit.
Reduced ReduceByHalfPi(double x) {
  assert(0.0 <= x && x <= kDirectLimit);
  const double n = std::floor(x * kTwoOverPi + 0.5);
  const DoubleDouble first = TwoSum(x - n * kHalfPi1, -(n * kHalfPi2));
  const DoubleDouble second = TwoSum(first.hi, -(n * kHalfPi3));
  const double low = (first.lo + second.lo) - n * kHalfPi3Rest;
  return {static_cast<int>(static_cast<std::int64_t>(n) & 3), Normalized(second.hi, low)};
}

// x 2/pi for x = m 2^k (m < 2^53) is summed from the words of 2/pi; the words before
// `first` add multiples of 4, which leave the quadrant and the remainder as they are. Nine
// words leave at least 255 bits below the point: the remainder is right to 2^-202, where the
// closest any double comes to a multiple of pi/2 is about 2^-61.
constexpr std::size_t kProductWords = 9;
using Limbs = std::array<std::uint32_t, kProductWords + 2>;  // least significant first

// m times the nine words of 2/pi from `first` on, exactly.
Limbs TimesTwoOverPi(std::uint64_t m, std::size_t first) {
  Limbs product{};
  const std::uint64_t m_parts[] = {m & 0xFFFFFFFFu, m >> 32};
  for (std::size_t p = 0; p < 2; ++p) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kProductWords; ++i) {
      const std::uint64_t word = kTwoOverPiWords[first + kProductWords - 1 - i];
      const std::uint64_t sum = word * m_parts[p] + product[i + p] + carry;
      product[i + p] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product[kProductWords + p] = static_cast<std::uint32_t>(carry);
  }
  return product;
}

// The limbs below bit `point` as a fraction of 2^point, to about 106 bits, summed from the
// most significant limb.
DoubleDouble FractionBelow(const Limbs& limbs, int point) {
  DoubleDouble sum;
  for (int i = point / 32; i >= 0; --i) {
    const std::uint32_t kept = 32 * i + 32 <= point ? limbs[i] : limbs[i] & ((1u << (point % 32)) - 1);
    sum = Add(sum, {std::ldexp(static_cast<double>(kept), 32 * i - point), 0.0});
  }
  return sum;
}

// Precondition: kDirectLimit < x < infinity.
Reduced ReduceByTwoOverPiBits(double x) {
  assert(kDirectLimit < x && std::isfinite(x));
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int k = exponent - 53;  // at least -32 above kDirectLimit
  const std::size_t first = k >= 2 ? static_cast<std::size_t>(k - 2) / 32 : 0;
  Limbs product = TimesTwoOverPi(m, first);
  const int point = static_cast<int>(32 * (first + kProductWords)) - k;  // 255 to 320
  const auto bit = [&](int b) { return (product[b / 32] >> (b % 32)) & 1u; };
  const int quadrant = static_cast<int>(bit(point) | bit(point + 1) << 1);
  const bool rounds_up = bit(point - 1) != 0;
  if (rounds_up) {
    // To the next multiple: the remainder is -(2^point - fraction), negated exactly here.
    std::uint64_t carry = 1;
    for (std::uint32_t& limb : product) {
      const std::uint64_t sum = static_cast<std::uint64_t>(~limb) + carry;
      limb = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  const DoubleDouble r = Multiply(FractionBelow(product, point), {kHalfPiHigh, kHalfPiLow});
  if (!rounds_up) return {quadrant, r};
  return {(quadrant + 1) & 3, {-r.hi, -r.lo}};
}

}  // namespace

SineCosine SinCos(double radians) {
  if (!std::isfinite(radians)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
  }
  const bool negative = std::signbit(radians);
  const double x = std::fabs(radians);
  const Reduced r = x > kDirectLimit ? ReduceByTwoOverPiBits(x) : ReduceByHalfPi(x);
  const DoubleDouble x_squared = Multiply(r.value, r.value);
  const double s = Multiply(r.value, NestedSeries(x_squared, [](int k) { return 2.0 * k * (2.0 * k + 1.0); })).hi;
  const double c = NestedSeries(x_squared, [](int k) { return (2.0 * k - 1.0) * (2.0 * k); }).hi;
  SineCosine result;
  switch (r.quadrant) {
    case 0: result = {s, c}; break;
    case 1: result = {c, -s}; break;
    case 2: result = {-s, -c}; break;
    default: result = {-c, s}; break;
  }
  if (negative) result.sine = -result.sine;
  return result;
}

}  // namespace abc
