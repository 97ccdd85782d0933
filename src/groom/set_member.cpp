/*
 * Finds, removes and sets members of an Object by a linear search for the first exact-name match.
 * Removal goes through RemoveAtSlot, so the last member moves into the freed slot and the member
 * order changes.
 */
#include "groom/set_member.h"

#include <algorithm>
#include <utility>

namespace groom {
namespace {

Object::const_iterator FindFirst(const Object& object, std::string_view name) {
  return std::find_if(object.begin(), object.end(), [&](const Member& member) { return member.name == name; });
}

}  // namespace

const Value* FindMember(const Object& object, std::string_view name) {
  const auto member = FindFirst(object, name);
  return member == object.end() ? nullptr : &member->value;
}

Value* FindMember(Object& object, std::string_view name) {
  // Reuses the const search; the object passed in is non-const, so the member returned may be
  // modified.
  return const_cast<Value*>(FindMember(static_cast<const Object&>(object), name));
}

const Value* FindMember(const Value& value, std::string_view name) {
  const Object* object = AsObject(value);
  return object == nullptr ? nullptr : FindMember(*object, name);
}

bool RemoveMember(Object& object, std::string_view name) {
  const auto member = FindFirst(object, name);
  if (member == object.end()) return false;
  RemoveAtSlot(object, static_cast<std::size_t>(member - object.begin()));
  return true;
}

void RemoveEveryMember(Object& object, std::string_view name) {
  std::size_t slot = 0;
  while (slot < object.size()) {
    // After a removal the slot holds the former last member, which is examined next.
    if (object[slot].name == name) {
      RemoveAtSlot(object, slot);
    } else {
      // Only a kept member advances the slot. For example, with [x, n, y, n] and name n, slot 1
      // takes n and then y, and the result is [x, y].
      ++slot;
    }
  }
}

void SetMember(Object& object, std::string_view name, Value&& value) {
  RemoveMember(object, name);
  // A member that replaces another is therefore always last, not at the old member's position.
  object.push_back(Member{std::string(name), std::move(value)});
}

}  // namespace groom
