#include "abc_import/member_removal.h"

namespace abc_import {

void RemoveEveryMember(groom::JsonValue& object, std::string_view name) {
  auto member = object.MemberBegin();
  while (member != object.MemberEnd()) {
    // After a removal the slot holds the former last member, which is examined next.
    if (groom::JsonString(member->name) == name) {
      member = object.RemoveMember(member);
    } else {
      ++member;
    }
  }
}

}  // namespace abc_import
