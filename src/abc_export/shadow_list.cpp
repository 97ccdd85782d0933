/*
 * Keeps the diverted attributes as a JSON object plus a name index. Set replaces a name through
 * the index, and Release hands out the object and resets both the object and the index.
 */
#include "abc_export/shadow_list.h"

namespace abc_export {

void ShadowList::Set(std::string_view name, const groom::JsonValue& values) {
  if (const auto found = slots_.find(name); found != slots_.end()) groom::RemoveIndexedMember(object_, slots_, found);
  groom::AppendIndexedMember(object_, slots_, name, groom::JsonValue(values, *allocator_), *allocator_);
}

groom::JsonValue ShadowList::Release() {
  slots_.clear();
  groom::JsonValue released(std::move(object_));
  object_.SetObject();
  return released;
}

}  // namespace abc_export
