#include "abc_export/shadow_list.h"

namespace abc_export {

void ShadowList::Set(std::string_view name, const groom::JsonValue& values) {
  if (auto found = slots_.find(name); found != slots_.end()) {
    const rapidjson::SizeType slot = found->second;
    const rapidjson::SizeType last = object_.MemberCount() - 1;
    slots_.erase(found);
    if (slot != last) {
      slots_.find(groom::JsonString(object_.MemberBegin()[last].name))->second = slot;
    }
    object_.RemoveMember(object_.MemberBegin() + slot);  // moves the last member into the slot
  }
  slots_.emplace(name, object_.MemberCount());
  groom::JsonValue key(name.data(), static_cast<rapidjson::SizeType>(name.size()), *allocator_);
  object_.AddMember(key, groom::JsonValue(values, *allocator_), *allocator_);
}

groom::JsonValue ShadowList::Release() {
  slots_.clear();
  groom::JsonValue released(std::move(object_));
  object_.SetObject();
  return released;
}

}  // namespace abc_export
