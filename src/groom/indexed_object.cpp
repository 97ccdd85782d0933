#include "groom/indexed_object.h"

#include <utility>

namespace groom {

IndexedObject::IndexedObject() : object_(rapidjson::kObjectType) {}

IndexedObject::IndexedObject(JsonValue&& object) : object_(std::move(object)) {
  index_.reserve(object_.MemberCount());
  for (rapidjson::SizeType i = 0; i < object_.MemberCount(); ++i) {
    index_.emplace(JsonString(object_.MemberBegin()[i].name), i);
  }
}

void IndexedObject::Set(std::string_view name, JsonValue&& value, JsonAllocator& allocator) {
  Remove(name);
  AppendIndexedMember(object_, index_, name, std::move(value), allocator);
}

JsonValue* IndexedObject::Find(std::string_view name) {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_.MemberBegin()[entry->second].value;
}

const JsonValue* IndexedObject::Find(std::string_view name) const {
  const auto entry = index_.find(name);
  return entry == index_.end() ? nullptr : &object_.MemberBegin()[entry->second].value;
}

bool IndexedObject::Remove(std::string_view name) {
  const auto entry = index_.find(name);
  if (entry == index_.end()) return false;
  RemoveIndexedMember(object_, index_, entry);
  return true;
}

JsonValue IndexedObject::Take() {
  index_.clear();
  JsonValue taken(std::move(object_));
  object_.SetObject();
  return taken;
}

}  // namespace groom
