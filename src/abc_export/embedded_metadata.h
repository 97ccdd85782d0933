#pragma once
// The embedded metadata: the document's root without its five bulk members, stored as
// compact JSON text so that `read` can rebuild the document member for member.

#include "groom/json_types.h"

#include <rapidjson/rapidjson.h>

#include <string>
#include <vector>

namespace abc_export {

// Indices of the root members the metadata carries, in the order that removing the five
// bulk members one after the other by the slot rule leaves them.
// Precondition: `root` is an object.
std::vector<rapidjson::SizeType> CarriedMemberOrder(const groom::JsonValue& root);

// Makes `metadata` an object holding deep copies of the carried members, in that order.
// The bulk members are never copied. Precondition: `root` is an object.
void CopyCarriedMembers(const groom::JsonValue& root, groom::JsonDocument& metadata);

// The metadata as compact JSON text. Throws "Failed writing Alembic output" when it holds
// a value that JSON text cannot (a non-finite number): the stored text must be complete.
std::string SerializeEmbeddedMetadata(const groom::JsonValue& metadata);

}  // namespace abc_export
