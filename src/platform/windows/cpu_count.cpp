#include "platform/cpu_count.h"

#include "platform/windows/win32.h"

#include <bit>

namespace platform {

// The processors of the process's affinity mask (those of its processor group); a job's CPU
// rate limit is not consulted.
unsigned UsableCpuCount() noexcept {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0) return 1;
  return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
}

}  // namespace platform
