#pragma once
// Setting the root members of an imported groom document.

#include "abc_import/node_attribute_set.h"
#include "groom/json_types.h"

namespace abc_import {

// Sets, in this order: "format", "version", "coordinates" (only when the root has none),
// "strand_count", "point_count", "positions", "counts", "point_attributes",
// "strand_attributes", "groom_attributes". Each set member first removes the root's members
// of that name by the slot rule and is then appended. Then undoes what export recorded in
// the embedded metadata (generated groom attributes removed, shadowed attributes restored,
// with their messages) and moves the three collections into their members.
// Precondition: the root is an object; `positions` and `counts` are arrays; every value is
// owned by the document's allocator.
void AssembleGroomDocument(groom::JsonDocument& document, groom::JsonValue&& positions,
                           groom::JsonValue&& counts, NodeAttributeSet&& merged, std::size_t curve_node_count);

}  // namespace abc_import
