#include "groom/set_member.h"

#include <limits>

namespace groom {
namespace {

bool FitsJsonLength(std::string_view name) {
  return name.size() <= std::numeric_limits<rapidjson::SizeType>::max();
}

}  // namespace

const JsonValue* FindMember(const JsonValue& object, std::string_view name) {
  if (!object.IsObject() || !FitsJsonLength(name)) return nullptr;
  // The JsonValue overload compares lengths and bytes, so names holding NUL bytes match exactly.
  const auto member = object.FindMember(JsonValue(JsonName(name)));
  return member == object.MemberEnd() ? nullptr : &member->value;
}

JsonValue* FindMember(JsonValue& object, std::string_view name) {
  return const_cast<JsonValue*>(FindMember(static_cast<const JsonValue&>(object), name));
}

bool RemoveMember(JsonValue& object, std::string_view name) {
  if (!FitsJsonLength(name)) return false;
  const auto member = object.FindMember(JsonValue(JsonName(name)));
  if (member == object.MemberEnd()) return false;
  // RapidJSON's iterator removal moves the last member into the freed slot.
  object.RemoveMember(member);
  return true;
}

void SetMember(JsonValue& object, std::string_view name, JsonValue&& value, JsonAllocator& allocator) {
  RemoveMember(object, name);
  JsonValue name_copy = JsonStringCopy(name, allocator);
  object.AddMember(name_copy, value, allocator);
}

}  // namespace groom
