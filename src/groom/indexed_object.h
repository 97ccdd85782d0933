#pragma once
// A JSON object with a name index, so that setting, finding and removing a member costs
// constant time however many members the object holds: the attribute collections that export
// diverts and import builds. Setting and removing follow the slot rule: a removed member's
// slot is taken by the object's last member.

#include "groom/json_types.h"
#include "groom/member_index.h"

#include <string_view>

namespace groom {

class IndexedObject {
 public:
  // An empty object.
  IndexedObject();

  // Adopts an existing object. Precondition: `object` is an object whose member names are
  // unique (the first occurrence of a repeated name would be the only one indexed).
  explicit IndexedObject(JsonValue&& object);

  // Removes the member named `name` by the slot rule, then appends `name` with `value` moved
  // in. The name is copied into `allocator`, which must own every value of this object.
  void Set(std::string_view name, JsonValue&& value, JsonAllocator& allocator);

  // The value of the member named `name`, or nullptr.
  JsonValue* Find(std::string_view name);
  const JsonValue* Find(std::string_view name) const;

  // Removes the member named `name` by the slot rule. Returns whether there was one.
  bool Remove(std::string_view name);

  rapidjson::SizeType MemberCount() const { return object_.MemberCount(); }
  const JsonValue& Value() const { return object_; }
  JsonValue& Value() { return object_; }

  // Moves the object out; this object is left empty.
  JsonValue Take();

 private:
  JsonValue object_;
  MemberIndex index_;
};

}  // namespace groom
