#pragma once
// An object with a name index, so that setting, finding and removing a member costs constant
// time however many members the object holds: the attribute collections that export diverts
// and import builds. Setting and removing follow the slot rule: a removed member's slot is
// taken by the object's last member.

#include "groom/name_hash.h"
#include "groom/value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace groom {

class IndexedObject {
 public:
  IndexedObject() = default;

  // Adopts an existing object. A repeated name indexes its first occurrence, the member
  // FindMember finds; Find and Remove do not reach the later ones.
  explicit IndexedObject(Object&& object);

  // Removes the member named `name` by the slot rule, then appends `name` with `value`.
  void Set(std::string_view name, Value&& value);

  // The value of the member named `name`, or nullptr.
  [[nodiscard]] Value* Find(std::string_view name);
  [[nodiscard]] const Value* Find(std::string_view name) const;

  // Removes the member named `name` by the slot rule. Returns whether there was one.
  bool Remove(std::string_view name);

  [[nodiscard]] std::size_t MemberCount() const { return object_.size(); }
  [[nodiscard]] const Object& Members() const { return object_; }
  [[nodiscard]] Object& Members() { return object_; }

  // Moves the object out; this object is left empty.
  [[nodiscard]] Object Take();

 private:
  Object object_;
  // Member name (exact bytes) -> the member's position in the object.
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace groom
