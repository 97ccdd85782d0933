/*
 * Picks the groom root members that the embedded metadata carries, copies them in that order and
 * writes them as compact JSON. The order comes from replaying the slot-rule removal of each bulk
 * member over the list of the root's member indices, so it matches what removing those members
 * from the document would leave.
 */
#include "abc_export/embedded_metadata.h"

#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "json/json_text.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace abc_export {

std::vector<std::size_t> CarriedMemberOrder(const groom::Object& root) {
  std::vector<std::size_t> order(root.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (const groom::BulkMember& bulk : groom::kBulkMembers) {
    const auto found = std::find_if(order.begin(), order.end(),
                                    [&](std::size_t index) { return root[index].name == bulk.name; });
    // Example: for indices 0..4 with a bulk member at 1, the last index fills the freed slot and
    // leaves 0, 4, 2, 3; a bulk name that is absent removes nothing.
    if (found != order.end()) groom::RemoveAtSlot(order, static_cast<std::size_t>(found - order.begin()));
  }
  return order;
}

groom::Object CopyCarriedMembers(const groom::Groom& groom) {
  groom::Object metadata;
  for (std::size_t index : CarriedMemberOrder(groom.members)) metadata.push_back(groom.members[index]);
  return metadata;
}

std::string SerializeEmbeddedMetadata(const groom::Object& metadata) {
  std::string text;
  if (!json::WriteCompactJson(metadata, text)) throw std::runtime_error("Failed writing Alembic output");
  return text;
}

}  // namespace abc_export
