#pragma once
// A JSON object of attributes with a name index, so that setting, finding and removing an
// attribute costs constant time however many attributes a node holds. Setting and removing
// follow the slot rule: a removed member's slot is taken by the object's last member.

#include "groom/json_types.h"
#include "groom/member_index.h"

#include <string_view>

namespace abc_import {

class AttributeObject {
 public:
  // An empty object.
  AttributeObject();

  // Adopts an existing object. Precondition: `object` is an object whose member names are
  // unique (the first occurrence of a repeated name would be the only one indexed).
  explicit AttributeObject(groom::JsonValue&& object);

  // Removes the member named `name` by the slot rule, then appends `name` with `value` moved
  // in. The name is copied into `allocator`, which must own every value of this object.
  void Set(std::string_view name, groom::JsonValue&& value, groom::JsonAllocator& allocator);

  // The value of the member named `name`, or nullptr.
  groom::JsonValue* Find(std::string_view name);
  const groom::JsonValue* Find(std::string_view name) const;

  // Removes the member named `name` by the slot rule. Returns whether there was one.
  bool Remove(std::string_view name);

  rapidjson::SizeType MemberCount() const { return object_.MemberCount(); }
  const groom::JsonValue& Value() const { return object_; }
  groom::JsonValue& Value() { return object_; }

  // Moves the object out; this object is left empty.
  groom::JsonValue Take();

 private:
  groom::JsonValue object_;
  groom::MemberIndex index_;
};

}  // namespace abc_import
