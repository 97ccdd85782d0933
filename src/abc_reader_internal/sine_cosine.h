#pragma once
// Sine and cosine computed by the program itself, so that every platform gives the same bits:
// C libraries differ in the last bits (one computes the cosine of pi/2 with a 66-bit pi).

namespace abc {

struct SineCosine {
  double sine = 0.0;
  double cosine = 0.0;
};

// Both functions of `radians`, correctly rounded at every finite argument (but one within
// 2^-100 of a rounding boundary); NaN for an infinite or NaN argument.
[[nodiscard]] SineCosine SinCos(double radians);

}  // namespace abc
