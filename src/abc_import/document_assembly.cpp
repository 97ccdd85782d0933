#include "abc_import/document_assembly.h"

#include "abc_import/metadata_reconciliation.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"

#include <utility>

namespace abc_import {
namespace {

using groom::Value;

// Carried metadata may repeat a member name; every earlier copy of a member that import
// sets is removed, so the output holds one value of each.
void ReplaceMember(groom::Object& root, std::string_view name, Value&& value) {
  groom::RemoveEveryMember(root, name);
  groom::SetMember(root, name, std::move(value));
}

Value CountValue(std::size_t count) { return groom::NumberValue(groom::UnsignedNumber(count)); }

}  // namespace

void AssembleGroomDocument(groom::Groom& groom, CurveGeometry&& geometry, NodeAttributeSet&& merged,
                           std::size_t curve_node_count) {
  groom::Object& root = groom.members;
  const std::size_t point_count = geometry.point_count;
  const std::size_t strand_count = geometry.counts.size();
  ReplaceMember(root, groom::kFormat, groom::StringValue(groom::kFormatName));
  ReplaceMember(root, groom::kVersion, groom::NumberValue(groom::IntNumber(groom::kFormatVersion)));
  if (groom::FindMember(root, groom::kCoordinates) == nullptr) {
    groom::SetMember(root, groom::kCoordinates, groom::StringValue(groom::kAlembicFileSpaceUnspecified));
  }
  ReplaceMember(root, groom::kStrandCount, CountValue(strand_count));
  ReplaceMember(root, groom::kPointCount, CountValue(point_count));
  ReplaceMember(root, groom::kPositions, Value{StoredColumn(std::move(geometry.point_runs), 3)});
  ReplaceMember(root, groom::kCounts, Value{groom::IntegerColumn(std::move(geometry.counts), 0)});
  // The collections take their places in the root now, as empty objects, and are filled once
  // the embedded metadata's records have been applied to them through their name indexes.
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    ReplaceMember(root, collection.name, Value{groom::Object{}});
  }
  RemoveGeneratedGroomAttributes(root, merged.groom);
  RestoreShadowedAttributes(root, merged, curve_node_count);
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    *groom::FindMember(root, collection.name) = Value{DomainObject(merged, collection.domain).Take()};
  }
}

}  // namespace abc_import
