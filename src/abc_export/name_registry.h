#pragma once
// The names already written into one Alembic compound during one export: property names
// within a compound are unique, so a later attribute of a registered name is shadowed.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace abc_export {

// Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct NameRegistry {
  std::unordered_set<std::string, NameHash, std::equal_to<>> names;  // exact bytes, NUL included
};

inline bool Contains(const NameRegistry& registry, std::string_view name) {
  return registry.names.find(name) != registry.names.end();
}

// Precondition: `name` is not registered yet.
inline void Register(NameRegistry& registry, std::string_view name) { registry.names.emplace(name); }

}  // namespace abc_export
