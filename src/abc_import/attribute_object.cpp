/*
 * Wraps a JSON object with an index from member name to member position. Lookups go through the
 * index while the object keeps the members. Every change to the object goes through the indexed
 * helpers so that the object and the index stay in step.
 */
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
  // Removing first means a replaced name moves to the end of the object instead of keeping its
  // position.
  Remove(name);
  groom::AppendIndexedMember(object_, index_, name, std::move(value), allocator);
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
  groom::RemoveIndexedMember(object_, index_, entry);
  return true;
}

JsonValue AttributeObject::Take() {
  // The index is cleared first so that it never points into the object that is moved out.
  index_.clear();
  JsonValue taken(std::move(object_));
  object_.SetObject();
  return taken;
}

}  // namespace abc_import
