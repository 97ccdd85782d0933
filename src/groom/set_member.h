#pragma once
// Finding, setting and removing members of an object by the slot rule: removing a member moves
// the object's last member into its slot (a removed last member is simply dropped).

#include "groom/value.h"

#include <cassert>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace groom {

// The first member named `name` (exact bytes), or nullptr.
[[nodiscard]] const Value* FindMember(const Object& object, std::string_view name);
[[nodiscard]] Value* FindMember(Object& object, std::string_view name);

// The member `name` of `value` when it is an object, or nullptr.
[[nodiscard]] const Value* FindMember(const Value& value, std::string_view name);

// Removes the first member named `name` by the slot rule. Returns whether one was removed.
bool RemoveMember(Object& object, std::string_view name);

// Removes every member named `name`, each by the slot rule, in one pass. With one such member
// this is RemoveMember.
void RemoveEveryMember(Object& object, std::string_view name);

// Removes the first member named `name` (slot rule), then appends `name` with `value`.
void SetMember(Object& object, std::string_view name, Value&& value);

// The slot rule itself, for members and for anything kept in their order: removes the element
// at `slot`, moving the last element into it. Returns whether one moved (not when `slot` was
// the last). Precondition: slot < elements.size().
template <typename T>
bool RemoveAtSlot(std::vector<T>& elements, std::size_t slot) {
  assert(slot < elements.size());
  const bool moves = slot + 1 != elements.size();
  if (moves) elements[slot] = std::move(elements.back());
  elements.pop_back();
  return moves;
}

}  // namespace groom
