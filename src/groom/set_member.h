#pragma once
// Finding, setting and removing members of an object by the slot rule: removing a member moves
// the object's last member into its slot (a removed last member is simply dropped).

#include "groom/value.h"

#include <string_view>

namespace groom {

// The first member named `name` (exact bytes), or nullptr.
const Value* FindMember(const Object& object, std::string_view name);
Value* FindMember(Object& object, std::string_view name);

// The member `name` of `value` when it is an object, or nullptr.
const Value* FindMember(const Value& value, std::string_view name);

// Removes the first member named `name` by the slot rule. Returns whether one was removed.
bool RemoveMember(Object& object, std::string_view name);

// Removes every member named `name`, each by the slot rule, in one pass. With one such member
// this is RemoveMember.
void RemoveEveryMember(Object& object, std::string_view name);

// Removes the first member named `name` (slot rule), then appends `name` with `value`.
void SetMember(Object& object, std::string_view name, Value&& value);

// Removes the member at `slot` by the slot rule. Precondition: slot < object.size().
void RemoveMemberAt(Object& object, std::size_t slot);

}  // namespace groom
