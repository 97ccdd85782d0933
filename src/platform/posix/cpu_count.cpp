#include "platform/cpu_count.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

unsigned AffinityCount() noexcept {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path of the process's cgroup in the hierarchy whose /proc/self/cgroup line starts with
// `prefix` ("0::" for cgroup v2), or nullopt.
std::optional<std::string> CgroupPath(std::string_view prefix) {
  std::ifstream in("/proc/self/cgroup");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return std::nullopt;
}

std::optional<unsigned> Tighter(std::optional<unsigned> a, std::optional<unsigned> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// cgroup v2: every "cpu.max" from the process's cgroup up to the root limits it.
std::optional<unsigned> UnifiedQuota() {
  const std::optional<std::string> path = CgroupPath("0::");
  if (!path) return std::nullopt;
  std::optional<unsigned> limit;
  std::string folder = *path;
  while (true) {
    limit = Tighter(limit, CpuQuotaOfCgroupMax(FileText("/sys/fs/cgroup" + folder + "/cpu.max")));
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || folder.size() <= 1) break;
    folder.resize(slash == 0 ? 1 : slash);
  }
  return limit;
}

// cgroup v1: the quota and period of the cpu controller's folder for the process, as one
// "<quota> <period>" text (a quota of -1, no limit, does not parse).
std::optional<unsigned> LegacyQuota() {
  for (const std::string_view folder : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
    std::string quota = FileText(std::string(folder) + "/cpu.cfs_quota_us");
    if (quota.empty()) continue;
    const std::string period = FileText(std::string(folder) + "/cpu.cfs_period_us");
    if (quota.back() == '\n') quota.pop_back();
    return CpuQuotaOfCgroupMax(quota + " " + period);
  }
  return std::nullopt;
}

}  // namespace

unsigned UsableCpuCount() noexcept {
  try {
    const std::optional<unsigned> quota = Tighter(UnifiedQuota(), LegacyQuota());
    return std::max(1u, std::min(AffinityCount(), quota.value_or(AffinityCount())));
  } catch (...) {
    return AffinityCount();  // reading the cgroup files ran out of memory: the affinity alone
  }
}

}  // namespace platform
