#pragma once
// Growing JSON arrays that are appended to many times.

#include "groom/json_types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace abc_import {

// Makes room for `extra` more elements, at least doubling the capacity when it grows, so a
// long run of small appends stays linear. Precondition: `array` is an array.
inline void ReserveForAppend(groom::JsonValue& array, std::size_t extra, groom::JsonAllocator& allocator) {
  const std::uint64_t needed = std::uint64_t{array.Size()} + extra;
  if (needed <= array.Capacity()) return;
  const std::uint64_t doubled = std::uint64_t{array.Capacity()} * 2;
  const std::uint64_t limit = std::numeric_limits<rapidjson::SizeType>::max();
  array.Reserve(static_cast<rapidjson::SizeType>(std::min(std::max(needed, doubled), limit)), allocator);
}

}  // namespace abc_import
