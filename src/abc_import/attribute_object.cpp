#include "abc_import/attribute_object.h"

#include <utility>

namespace abc_import {

using groom::JsonValue;

AttributeObject::AttributeObject() : object_(rapidjson::kObjectType) {}

AttributeObject::AttributeObject(JsonValue&& object) : object_(std::move(object)) {
  index_.reserve(object_.MemberCount());
  for (rapidjson::SizeType i = 0; i < object_.MemberCount(); ++i) {
    index_.emplace(groom::JsonString(object_.MemberBegin()[i].name), i);
  }
}

void AttributeObject::Set(std::string_view name, JsonValue&& value, groom::JsonAllocator& allocator) {
  Remove(name);
  JsonValue name_copy = groom::JsonStringCopy(name, allocator);
  object_.AddMember(name_copy, value, allocator);
  index_.emplace(std::string(name), object_.MemberCount() - 1);
}

JsonValue* AttributeObject::Find(std::string_view name) {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_.MemberBegin()[entry->second].value;
}

const JsonValue* AttributeObject::Find(std::string_view name) const {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_.MemberBegin()[entry->second].value;
}

bool AttributeObject::Remove(std::string_view name) {
  const auto entry = index_.find(name);
  if (entry == index_.end()) return false;
  const rapidjson::SizeType slot = entry->second;
  const rapidjson::SizeType last = object_.MemberCount() - 1;
  index_.erase(entry);
  if (slot != last) {
    // RapidJSON's iterator removal moves the last member into the freed slot.
    const auto moved = index_.find(groom::JsonString(object_.MemberBegin()[last].name));
    if (moved != index_.end() && moved->second == last) moved->second = slot;
  }
  object_.RemoveMember(object_.MemberBegin() + slot);
  return true;
}

JsonValue AttributeObject::Take() {
  index_.clear();
  JsonValue taken(std::move(object_));
  object_.SetObject();
  return taken;
}

}  // namespace abc_import
