/*
 * Keeps an Object and a hash map from each name to its slot in step: lookups use the map, and each
 * set or removal updates both, so entries stay correct after the slot rule moves the last member.
 * Take empties both.
 */
#include "groom/indexed_object.h"

#include "groom/set_member.h"

#include <utility>

namespace groom {

IndexedObject::IndexedObject(Object&& object) : object_(std::move(object)) {
  index_.reserve(object_.size());
  // emplace never overwrites, so a repeated name keeps its first slot.
  for (std::size_t i = 0; i < object_.size(); ++i) index_.emplace(object_[i].name, i);
}

void IndexedObject::Set(std::string_view name, Value&& value) {
  Remove(name);
  object_.push_back(Member{std::string(name), std::move(value)});
  index_.emplace(std::string(name), object_.size() - 1);
}

Value* IndexedObject::Find(std::string_view name) {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_[entry->second].value;
}

const Value* IndexedObject::Find(std::string_view name) const {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_[entry->second].value;
}

bool IndexedObject::Remove(std::string_view name) {
  const auto entry = index_.find(name);
  if (entry == index_.end()) return false;
  const std::size_t slot = entry->second;
  index_.erase(entry);
  if (RemoveAtSlot(object_, slot)) {
    // The former last member, at object_.size() before, now in `slot`: its entry follows it.
    const auto moved = index_.find(object_[slot].name);
    // A moved member that is a later duplicate has its entry at the first occurrence, not at the
    // old last slot, so that entry is left alone.
    if (moved != index_.end() && moved->second == object_.size()) moved->second = slot;
  }
  return true;
}

Object IndexedObject::Take() {
  index_.clear();
  return std::exchange(object_, {});
}

}  // namespace groom
