#pragma once
// How many threads the process can keep busy at once.

#include <optional>
#include <string_view>

namespace platform {

// The number of processors the process may run on (its CPU affinity) and, on Linux, no more
// than its cgroup's CPU quota allows, rounded up; at least 1.
unsigned UsableCpuCount() noexcept;

// The CPUs a cgroup v2 "cpu.max" text ("<quota> <period>", or "max <period>") grants, rounded
// up; nullopt for no limit or a text that is not of that form.
std::optional<unsigned> CpuQuotaOfCgroupMax(std::string_view text) noexcept;

}  // namespace platform
