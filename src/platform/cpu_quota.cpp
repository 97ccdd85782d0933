/*
 * Reads a cgroup v2 "cpu.max" text as a whole number of CPUs, rounded up.
 */
#include "platform/cpu_count.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace platform {
namespace {

// The positive decimal integer at the start of `text`, and the rest after it.
std::optional<std::uint64_t> TakePositive(std::string_view& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `from_chars` fails on "max" and on a leading space, so "max 100000" gives nullopt. Rejecting 0
  // also keeps the period from being a divisor of zero.
  if (error != std::errc() || value == 0) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<unsigned> CpuQuotaOfCgroupMax(std::string_view text) noexcept {
  const std::optional<std::uint64_t> quota = TakePositive(text);
  if (!quota || text.empty() || text.front() != ' ') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::uint64_t> period = TakePositive(text);
  if (!period || !(text.empty() || text == "\n")) return std::nullopt;
  // Ceiling division: "150000 100000" gives 1 + 1 = 2 CPUs.
  const std::uint64_t cpus = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  // Capping at 65536 keeps the cast to unsigned in range.
  return static_cast<unsigned>(std::min<std::uint64_t>(cpus, 1u << 16));
}

}  // namespace platform
