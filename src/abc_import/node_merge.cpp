#include "abc_import/node_merge.h"

#include "abc_import/json_growth.h"
#include "json/json_text.h"

#include <stdexcept>
#include <utility>

namespace abc_import {
namespace {

using groom::JsonValue;

// Moves every element of `source` to the end of `target`.
void AppendElements(JsonValue& target, JsonValue& source, groom::JsonAllocator& allocator) {
  ReserveForAppend(target, source.Size(), allocator);
  for (JsonValue& element : source.GetArray()) target.PushBack(element, allocator);
}

void ConcatenateDomain(IndexedObject& merged, IndexedObject& node, groom::JsonAllocator& allocator) {
  if (merged.MemberCount() != node.MemberCount()) {
    throw std::runtime_error("Curve nodes have inconsistent attributes; export a consistent groom schema");
  }
  for (auto& member : merged.Value().GetObject()) {
    JsonValue* values = node.Find(groom::JsonString(member.name));
    if (values == nullptr) throw std::runtime_error("Curve nodes have mismatched attribute names");
    AppendElements(member.value, *values, allocator);
  }
}

std::string CompactText(const JsonValue& value) {
  // A value that cannot be written (a non-finite double) leaves its text incomplete; the two
  // texts are still compared, and the save reports the value later.
  std::string text;
  json::WriteCompactJson(value, text);
  return text;
}

}  // namespace

void MergeNodeAttributes(NodeAttributeSet&& node, MergedAttributes& merged, bool first_node,
                         groom::JsonAllocator& allocator) {
  if (first_node) {
    merged.objects = std::move(node);
    merged.groom_text.clear();
    return;
  }
  ConcatenateDomain(merged.objects.point, node.point, allocator);
  ConcatenateDomain(merged.objects.strand, node.strand, allocator);
  if (merged.groom_text.empty()) merged.groom_text = CompactText(merged.objects.groom.Value());
  if (CompactText(node.groom.Value()) != merged.groom_text) {
    throw std::runtime_error("Curve nodes have different constant attributes; use uniform strand attributes");
  }
}

}  // namespace abc_import
