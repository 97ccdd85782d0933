/*
 * Combines per-node attribute sets. The first node's set is moved in whole. For each later node,
 * the point and strand values are appended member by member, and the groom values must equal the
 * merged ones.
 */
#include "abc_import/node_merge.h"

#include "abc_import/value_concatenation.h"
#include "groom/same_value.h"

#include <stdexcept>
#include <utility>

namespace abc_import {
namespace {

void ConcatenateDomain(IndexedObject& merged, IndexedObject& node) {
  // Equal member counts, together with every merged name being found in the node, make the two
  // name sets match when each object holds a name once.
  if (merged.MemberCount() != node.MemberCount()) {
    throw std::runtime_error("Curve nodes have inconsistent attributes; export a consistent groom schema");
  }
  for (groom::Member& member : merged.Members()) {
    groom::Value* values = node.Find(member.name);
    if (values == nullptr) throw std::runtime_error("Curve nodes have mismatched attribute names");
    AppendElements(member.value, std::move(*values));
  }
}

}  // namespace

void MergeNodeAttributes(NodeAttributeSet&& node, MergedAttributes& merged, bool first_node) {
  if (first_node) {
    merged.objects = std::move(node);
    return;
  }
  ConcatenateDomain(merged.objects.point, node.point);
  ConcatenateDomain(merged.objects.strand, node.strand);
  if (!groom::SameMembers(node.groom.Members(), merged.objects.groom.Members())) {
    throw std::runtime_error("Curve nodes have different constant attributes; use uniform strand attributes");
  }
}

}  // namespace abc_import
