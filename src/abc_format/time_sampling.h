#pragma once
// Time samplings: how the sample indices of a property map to times. Every property this
// program writes is on the default sampling, which the archive stores as sampling 0.

#include <cstdint>
#include <vector>

namespace abc {

// The default sampling: one sample per unit of time, starting at time 0.
inline constexpr double kDefaultTimePerCycle = 1.0;
inline constexpr double kDefaultStartTime = 0.0;

struct TimeSampling {
  std::uint32_t max_samples = 0;  // the most samples of any property on this sampling
  double time_per_cycle = kDefaultTimePerCycle;
  std::vector<double> stored_times;
};

}  // namespace abc
