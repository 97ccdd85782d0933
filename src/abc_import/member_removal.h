#pragma once
// Removing every member of one name from a JSON object by the slot rule.

#include "groom/json_types.h"

#include <string_view>

namespace abc_import {

// Removes every member named `name`, each by the slot rule (the last member moves into the
// freed slot), in one pass. With one such member this is exactly groom::RemoveMember.
// Precondition: `object` is an object.
void RemoveEveryMember(groom::JsonValue& object, std::string_view name);

}  // namespace abc_import
