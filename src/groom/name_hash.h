#pragma once
// Hashing std::string and std::string_view alike, so that lookups by view allocate nothing.

#include <cstddef>
#include <functional>
#include <string_view>

namespace groom {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace groom
