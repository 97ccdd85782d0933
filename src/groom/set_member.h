#pragma once
// Setting and removing members of a JSON object by the slot rule: removing a member moves
// the object's last member into its slot (a removed last member is simply dropped).

#include "groom/json_types.h"

namespace groom {

// Finds the first member named `name` (exact bytes), or nullptr.
const JsonValue* FindMember(const JsonValue& object, std::string_view name);
JsonValue* FindMember(JsonValue& object, std::string_view name);

// Removes the first member named `name` by the slot rule. Returns whether one was removed.
// Precondition: `object` is an object.
bool RemoveMember(JsonValue& object, std::string_view name);

// Removes the first member named `name` (slot rule), then appends a member with a copy of
// the name and `value` moved in. Precondition: `object` is an object.
void SetMember(JsonValue& object, std::string_view name, JsonValue&& value, JsonAllocator& allocator);

}  // namespace groom
