#include "abc_export/embedded_metadata.h"

#include "groom/vocabulary.h"
#include "json/json_text.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace abc_export {

std::vector<rapidjson::SizeType> CarriedMemberOrder(const groom::JsonValue& root) {
  std::vector<rapidjson::SizeType> order(root.MemberCount());
  std::iota(order.begin(), order.end(), rapidjson::SizeType{0});
  for (std::string_view bulk : groom::kBulkMembers) {
    const auto named_bulk = [&](rapidjson::SizeType index) {
      return groom::JsonString(root.MemberBegin()[index].name) == bulk;
    };
    const auto found = std::find_if(order.begin(), order.end(), named_bulk);
    if (found == order.end()) continue;
    *found = order.back();  // the last member moves into the freed slot
    order.pop_back();
  }
  return order;
}

void CopyCarriedMembers(const groom::JsonValue& root, groom::JsonDocument& metadata) {
  groom::JsonAllocator& allocator = metadata.GetAllocator();
  metadata.SetObject();
  for (rapidjson::SizeType index : CarriedMemberOrder(root)) {
    const auto& member = root.MemberBegin()[index];
    metadata.AddMember(groom::JsonValue(member.name, allocator), groom::JsonValue(member.value, allocator),
                       allocator);
  }
}

std::string SerializeEmbeddedMetadata(const groom::JsonValue& metadata) {
  std::string text;
  if (!json::WriteCompactJson(metadata, text)) throw std::runtime_error("Failed writing Alembic output");
  return text;
}

}  // namespace abc_export
