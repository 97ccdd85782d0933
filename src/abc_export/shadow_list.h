#pragma once
// The attributes an export diverts instead of writing, keyed by name, as a JSON object
// whose values live in the metadata document's pool.

#include "groom/json_types.h"
#include "groom/member_index.h"

#include <rapidjson/document.h>

#include <string_view>

namespace abc_export {

// Setting a name follows the slot rule of SetMember (the member of that name is removed,
// the last member moving into its slot, and the new member is appended), but finds the
// member through an index by name, so each set takes constant time.
class ShadowList {
 public:
  // Precondition: `allocator` outlives the list and every value released from it.
  explicit ShadowList(groom::JsonAllocator& allocator) : allocator_(&allocator) {}

  // Sets a deep copy of `values`, made with the allocator, under `name`.
  void Set(std::string_view name, const groom::JsonValue& values);

  bool Empty() const { return object_.MemberCount() == 0; }

  // Hands over the object; the list is empty afterwards.
  groom::JsonValue Release();

 private:
  groom::JsonAllocator* allocator_;
  groom::JsonValue object_{rapidjson::kObjectType};
  groom::MemberIndex slots_;
};

}  // namespace abc_export
