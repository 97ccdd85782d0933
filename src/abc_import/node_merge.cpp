#include "abc_import/node_merge.h"

#include "abc_import/value_concatenation.h"
#include "json/json_text.h"

#include <stdexcept>
#include <utility>

namespace abc_import {
namespace {

void ConcatenateDomain(IndexedObject& merged, IndexedObject& node) {
  if (merged.MemberCount() != node.MemberCount()) {
    throw std::runtime_error("Curve nodes have inconsistent attributes; export a consistent groom schema");
  }
  for (groom::Member& member : merged.Members()) {
    groom::Value* values = node.Find(member.name);
    if (values == nullptr) throw std::runtime_error("Curve nodes have mismatched attribute names");
    AppendElements(member.value, std::move(*values));
  }
}

std::string CompactText(const groom::Object& object) {
  // A value that cannot be written (a non-finite double) leaves its text incomplete; the two
  // texts are still compared, and the save reports the value later.
  std::string text;
  (void)json::WriteCompactJson(object, text);
  return text;
}

}  // namespace

void MergeNodeAttributes(NodeAttributeSet&& node, MergedAttributes& merged, bool first_node) {
  if (first_node) {
    merged.objects = std::move(node);
    merged.groom_text.clear();
    return;
  }
  ConcatenateDomain(merged.objects.point, node.point);
  ConcatenateDomain(merged.objects.strand, node.strand);
  if (merged.groom_text.empty()) merged.groom_text = CompactText(merged.objects.groom.Members());
  if (CompactText(node.groom.Members()) != merged.groom_text) {
    throw std::runtime_error("Curve nodes have different constant attributes; use uniform strand attributes");
  }
}

}  // namespace abc_import
