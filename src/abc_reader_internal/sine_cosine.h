#pragma once
// Sine and cosine computed by the program itself, so that every platform gives the same bits:
// C libraries differ in the last bits (one computes the cosine of pi/2 with a 66-bit pi).

namespace abc {

struct SineCosine {
  double sine = 0.0;
  double cosine = 0.0;
};

// Both functions of `radians`, within one unit in the last place; NaN for an infinite or NaN
// argument.
[[nodiscard]] SineCosine SinCos(double radians);

}  // namespace abc
