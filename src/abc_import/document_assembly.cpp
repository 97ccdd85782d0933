#include "abc_import/document_assembly.h"

#include "abc_import/member_removal.h"
#include "abc_import/metadata_reconciliation.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"

#include <cstdint>

namespace abc_import {
namespace {

using groom::JsonValue;

// Carried metadata may repeat a member name; every earlier copy of a member that import
// sets is removed, so the output holds one value of each.
void ReplaceMember(groom::JsonDocument& document, std::string_view name, JsonValue&& value) {
  RemoveEveryMember(document, name);
  groom::SetMember(document, name, std::move(value), document.GetAllocator());
}

}  // namespace

void AssembleGroomDocument(groom::JsonDocument& document, JsonValue&& positions, JsonValue&& counts,
                           NodeAttributeSet&& merged, std::size_t curve_node_count) {
  auto& allocator = document.GetAllocator();
  const std::uint64_t strand_count = counts.Size();
  const std::uint64_t point_count = positions.Size();
  ReplaceMember(document, groom::kFormat, groom::JsonStringCopy(groom::kFormatName, allocator));
  ReplaceMember(document, groom::kVersion, JsonValue(groom::kFormatVersion));
  if (groom::FindMember(document, groom::kCoordinates) == nullptr) {
    groom::SetMember(document, groom::kCoordinates,
                     groom::JsonStringCopy(groom::kAlembicFileSpaceUnspecified, allocator), allocator);
  }
  ReplaceMember(document, groom::kStrandCount, JsonValue(strand_count));
  ReplaceMember(document, groom::kPointCount, JsonValue(point_count));
  ReplaceMember(document, groom::kPositions, std::move(positions));
  ReplaceMember(document, groom::kCounts, std::move(counts));
  // The collections take their places in the root now, as empty objects, and are filled once
  // the embedded metadata's records have been applied to them through their name indexes.
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    ReplaceMember(document, collection.name, JsonValue(rapidjson::kObjectType));
  }
  RemoveGeneratedGroomAttributes(document, merged.groom);
  RestoreShadowedAttributes(document, merged, curve_node_count);
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    *groom::FindMember(document, collection.name) = DomainObject(merged, collection.domain).Take();
  }
}

}  // namespace abc_import
