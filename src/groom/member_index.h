#pragma once
// A name index over the members of a JSON object, for objects that are set and removed from
// by name many times: each lookup costs constant time. Removal follows the slot rule, and
// the index follows the member that moves.

#include "groom/json_types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace groom {

// Hashes std::string and std::string_view alike, so lookups by view allocate nothing.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Member name (exact bytes, NUL included) -> the member's position in the object.
using MemberIndex = std::unordered_map<std::string, rapidjson::SizeType, NameHash, std::equal_to<>>;

// Removes the member that `entry` points at by the slot rule: the object's last member moves
// into the freed slot, and its index entry moves with it (when it is the entry of that
// member; a repeated name is indexed at its first occurrence only).
// Precondition: `entry` is an entry of `index`, and `index` holds positions of `object`'s
// members.
void RemoveIndexedMember(JsonValue& object, MemberIndex& index, MemberIndex::iterator entry);

// Appends a member with a copy of `name` and `value` moved in, and indexes it.
// Precondition: `object` is an object owned by `allocator`; `index` has no entry for `name`.
void AppendIndexedMember(JsonValue& object, MemberIndex& index, std::string_view name, JsonValue&& value,
                         JsonAllocator& allocator);

}  // namespace groom
