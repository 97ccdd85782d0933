// The affinity bounds the thread count: a process held to one CPU (as `taskset -c 0` holds it)
// uses one thread, one held to two CPUs at most two.

#include "platform/cpu_count.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace platform {
namespace {

#ifdef __linux__
// Holds the calling thread, whose affinity the query reads, to the first `cpus` of its CPUs.
class AffinityHold {
 public:
  explicit AffinityHold(int cpus) {
    EXPECT_EQ(sched_getaffinity(0, sizeof saved_, &saved_), 0);
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &held);
        ++taken;
      }
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof held, &held), 0);
  }
  ~AffinityHold() { sched_setaffinity(0, sizeof saved_, &saved_); }
  AffinityHold(const AffinityHold&) = delete;
  AffinityHold& operator=(const AffinityHold&) = delete;

 private:
  cpu_set_t saved_;
};

TEST(CpuCount, AffinityBoundsTheCount) {
  const unsigned all = UsableCpuCount();
  {
    const AffinityHold one(1);
    EXPECT_EQ(UsableCpuCount(), 1u);
  }
  {
    const AffinityHold two(2);
    EXPECT_EQ(UsableCpuCount(), std::min(all, 2u));
  }
  EXPECT_EQ(UsableCpuCount(), all);
}
#endif

}  // namespace
}  // namespace platform
