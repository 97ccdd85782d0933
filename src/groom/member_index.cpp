/*
 * Keeps a MemberIndex in step with a RapidJSON object while members are removed by the slot rule
 * or appended, so each indexed name keeps mapping to its member's current position.
 */
#include "groom/member_index.h"

namespace groom {

void RemoveIndexedMember(JsonValue& object, MemberIndex& index, MemberIndex::iterator entry) {
  const rapidjson::SizeType slot = entry->second;
  const rapidjson::SizeType last = object.MemberCount() - 1;
  index.erase(entry);
  if (slot != last) {
    // The removed entry is erased before this lookup so that it cannot be found again. The last
    // member's entry is repointed to the freed slot only when it holds that member's position: a
    // repeated name indexed at an earlier slot keeps its own position.
    const auto moved = index.find(JsonString(object.MemberBegin()[last].name));
    if (moved != index.end() && moved->second == last) moved->second = slot;
  }
  // RapidJSON's iterator removal moves the last member into the freed slot.
  object.RemoveMember(object.MemberBegin() + slot);
}

void AppendIndexedMember(JsonValue& object, MemberIndex& index, std::string_view name, JsonValue&& value,
                         JsonAllocator& allocator) {
  JsonValue name_copy = JsonStringCopy(name, allocator);
  object.AddMember(name_copy, value, allocator);
  index.emplace(std::string(name), object.MemberCount() - 1);
}

}  // namespace groom
