#pragma once
// The names already written into one Alembic compound during one export: property names
// within a compound are unique, so a later attribute of a registered name is shadowed.

#include "groom/name_hash.h"

#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace abc_export {

struct NameRegistry {
  std::unordered_set<std::string, groom::NameHash, std::equal_to<>> names;  // exact bytes, NUL included
};

inline bool Contains(const NameRegistry& registry, std::string_view name) {
  return registry.names.find(name) != registry.names.end();
}

// Precondition: `name` is not registered yet.
inline void Register(NameRegistry& registry, std::string_view name) {
  [[maybe_unused]] const bool added = registry.names.emplace(name).second;
  assert(added);
}

}  // namespace abc_export
