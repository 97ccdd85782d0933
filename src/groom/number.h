#pragma once
// A number of a groom as its literal gives it: an integer (signed 64-bit, or unsigned above
// that range) or a double. The numeric rules read every number as a double; the form decides
// how a carried number is written back and which Python type it becomes.

#include <cstdint>
#include <limits>

namespace groom {

struct Number {
  // Eight bytes, as the padding after it would be anyway: a Number then passes between
  // functions in two whole registers, never assembled from a byte and its padding.
  enum class Form : std::uint64_t { Int, UInt, Double };
  union Bits {
    std::int64_t i;
    std::uint64_t u;  // only above the signed 64-bit range
    double d;
  };
  Bits bits{0};
  Form form = Form::Int;
};

[[nodiscard]] constexpr Number IntNumber(std::int64_t value) {
  Number number;
  number.bits.i = value;
  return number;
}

// An unsigned integer; one within the signed range is an Int, as every reader of it expects.
[[nodiscard]] constexpr Number UnsignedNumber(std::uint64_t value) {
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return IntNumber(static_cast<std::int64_t>(value));
  }
  Number number;
  number.bits.u = value;
  number.form = Number::Form::UInt;
  return number;
}

[[nodiscard]] constexpr Number DoubleNumber(double value) {
  Number number;
  number.bits.d = value;
  number.form = Number::Form::Double;
  return number;
}

// The number as a double: integers are rounded to the nearest double.
[[nodiscard]] constexpr double ToDouble(Number number) {
  switch (number.form) {
    case Number::Form::Int: return static_cast<double>(number.bits.i);
    case Number::Form::UInt: return static_cast<double>(number.bits.u);
    case Number::Form::Double: break;
  }
  return number.bits.d;
}

}  // namespace groom
