// The thread count the process may keep busy: the cgroup quota's text, and at least one CPU.

#include "platform/cpu_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace platform {
namespace {

// The quota is divided by the period and rounded up, so 150000 over 100000 gives 2 and 50000 gives
// 1; "max", a missing, zero or negative field, or extra spaces or fields give no value at all.
TEST(CpuCount, CgroupMaxGrantsItsQuotaRoundedUp) {
  struct Case {
    const char* text;
    std::optional<unsigned> cpus;
  };
  const Case cases[] = {
      {"max 100000\n", std::nullopt},
      {"max 100000", std::nullopt},
      {"100000 100000\n", 1},
      {"50000 100000\n", 1},
      {"150000 100000\n", 2},
      {"200000 100000", 2},
      {"400000 100000\n", 4},
      {"", std::nullopt},
      {"-1 100000\n", std::nullopt},
      {"0 100000\n", std::nullopt},
      {"100000 0\n", std::nullopt},
      {"100000\n", std::nullopt},
      {"100000  100000\n", std::nullopt},
      {"100000 100000 1\n", std::nullopt},
      {"18446744073709551615 1\n", 1u << 16},
  };
  for (const Case& c : cases) EXPECT_EQ(CpuQuotaOfCgroupMax(c.text), c.cpus) << c.text;
}

TEST(CpuCount, AtLeastOneAndNoMoreThanTheMachineHas) {
  const unsigned count = UsableCpuCount();
  EXPECT_GE(count, 1u);
  // hardware_concurrency returns 0 when it cannot tell, so the upper bound is checked only when it
  // reports a count.
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(count, std::thread::hardware_concurrency());
  }
}

}  // namespace
}  // namespace platform
