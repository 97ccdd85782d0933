#include "abc_reader_internal/sine_cosine.h"

#include <cmath>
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
// Arguments up to 2^20 pi/2 are reduced directly; larger ones first by 2 pi (a double).
constexpr double kDirectLimit = 1647099.0;
constexpr double kTwoPi = 6.283185307179586;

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
  const double n = std::floor(x * kTwoOverPi + 0.5);
  const DoubleDouble first = TwoSum(x - n * kHalfPi1, -(n * kHalfPi2));
  const DoubleDouble second = TwoSum(first.hi, -(n * kHalfPi3));
  const double low = (first.lo + second.lo) - n * kHalfPi3Rest;
  return {static_cast<int>(static_cast<std::int64_t>(n) & 3), Normalized(second.hi, low)};
}

}  // namespace

SineCosine SinCos(double radians) {
  if (!std::isfinite(radians)) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
  }
  const bool negative = std::signbit(radians);
  double x = std::fabs(radians);
  if (x > kDirectLimit) x = std::fmod(x, kTwoPi);  // exact, so the same everywhere
  const Reduced r = ReduceByHalfPi(x);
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
