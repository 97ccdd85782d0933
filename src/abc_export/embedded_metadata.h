#pragma once
// The embedded metadata: the groom's root without its five bulk members, stored as compact
// JSON text so that `read` can rebuild the document member for member.

#include "groom/groom.h"

#include <cstddef>
#include <string>
#include <vector>

namespace abc_export {

// Indices of the root members the metadata carries, in the order that removing the five bulk
// members one after the other by the slot rule leaves them.
std::vector<std::size_t> CarriedMemberOrder(const groom::Object& root);

// Copies of the carried members, in that order. The bulk members are never copied.
groom::Object CopyCarriedMembers(const groom::Groom& groom);

// The metadata as compact JSON text. Throws "Failed writing Alembic output" when it holds a
// value that JSON text cannot (a non-finite number): the stored text must be complete.
std::string SerializeEmbeddedMetadata(const groom::Object& metadata);

}  // namespace abc_export
