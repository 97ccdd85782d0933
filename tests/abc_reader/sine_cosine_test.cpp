// The program's own sine and cosine give correctly rounded bits, the same on every platform,
// also where C libraries do not (the cosine of pi/2, and arguments where one library is half an
// ulp off).

#include "abc_reader_internal/sine_cosine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ios>
#include <numbers>

namespace abc {
namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

struct Case {
  double radians;
  double sine;
  double cosine;
};

void ExpectBits(const Case& c) {
  const SineCosine result = SinCos(c.radians);
  EXPECT_EQ(Bits(result.sine), Bits(c.sine)) << std::hexfloat << c.radians << ": " << result.sine;
  EXPECT_EQ(Bits(result.cosine), Bits(c.cosine)) << std::hexfloat << c.radians << ": " << result.cosine;
}

TEST(SinCos, CorrectlyRoundedValues) {
  const Case cases[] = {
      {std::numbers::pi / 2, 0x1p+0, 0x1.1a62633145c07p-54},
      {std::numbers::pi, 0x1.1a62633145c07p-53, -0x1p+0},
      {30 * std::numbers::pi / 180, 0x1.fffffffffffffp-2, 0x1.bb67ae8584cabp-1},
      {std::numbers::pi / 4, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
      {0x1.25188c480dbfap-3, 0x1.2418ae7c68691p-3, 0x1.fac405481ec7dp-1},
      {0x1.c93010f0e6e5dp-1, 0x1.8eced9b6d3abdp-1, 0x1.4115ff35a72a7p-1},
      {-0x1.1192872966c5ap+1, -0x1.b0056149246a5p-1, -0x1.12c6a6f57e6d8p-1},
      {1e6, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
      {0x1p-30, 0x1p-30, 0x1p+0},
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
  };
  for (const Case& c : cases) ExpectBits(c);
}

// Arguments up to the largest double, among them the one closest to a multiple of pi/2,
// against values computed with 500 bits (sine_cosine_table.py).
TEST(SinCos, CorrectlyRoundedUpToTheLargestDouble) {
  const Case cases[] = {
#include "abc_reader/sine_cosine_table.inc"
  };
  for (const Case& c : cases) ExpectBits(c);
}

TEST(SinCos, NonFiniteArguments) {
  for (const double radians : {INFINITY, -INFINITY, NAN}) {
    EXPECT_TRUE(std::isnan(SinCos(radians).sine));
    EXPECT_TRUE(std::isnan(SinCos(radians).cosine));
  }
}

}  // namespace
}  // namespace abc
