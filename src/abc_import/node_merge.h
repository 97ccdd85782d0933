#pragma once
// Merging the attribute sets of several curve nodes: point and strand attributes are
// concatenated in node order, groom attributes must be the same on every node.

#include "abc_import/node_attribute_set.h"

namespace abc_import {

struct MergedAttributes {
  NodeAttributeSet objects;
};

// Merges `node` into `merged`. The first node's objects become the merged objects; a later
// node must hold the same point and strand attribute names, and a groom object of the same
// value (groom::SameMembers). Its values are appended: a column to a column of the same
// number type and width, anything else element by element, so that the merged value is the
// concatenation of the elements either way.
// Precondition: `first_node` is true for the first call only; every point and strand
// attribute value is an array or a column.
void MergeNodeAttributes(NodeAttributeSet&& node, MergedAttributes& merged, bool first_node);

}  // namespace abc_import
