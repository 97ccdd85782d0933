#pragma once
// Setting the root members of an imported groom.

#include "abc_import/curve_geometry.h"
#include "abc_import/node_attribute_set.h"
#include "groom/groom.h"

#include <cstddef>

namespace abc_import {

// Sets, in this order: "format", "version", "coordinates" (only when the root has none),
// "strand_count", "point_count", "positions" (a column of XYZ triples made from the stored points), "counts",
// "point_attributes", "strand_attributes", "groom_attributes". Each set member first removes
// the root's members of that name by the slot rule and is then appended. Then undoes what
// export recorded in the embedded metadata (generated groom attributes removed, shadowed
// attributes restored, with their messages) and moves the three collections into their members.
void AssembleGroomDocument(groom::Groom& groom, CurveGeometry&& geometry, NodeAttributeSet&& merged,
                           std::size_t curve_node_count);

}  // namespace abc_import
