/*
 * Collects, in one pass over the groom's members, pointers to the root members that validation
 * reads, so that each slot keeps the first member of its name.
 */
#include "groom/root_members.h"

namespace groom {

RootMembers::RootMembers(const Groom& groom) {
  for (const Member& member : groom.members) {
    const Value** slot = SlotOf(member.name);
    // A slot that is already filled is left alone, so a later duplicate name never replaces the
    // first member of that name.
    if (slot != nullptr && *slot == nullptr) *slot = &member.value;
  }
}

const Value** RootMembers::SlotOf(std::string_view name) {
  if (name == kPositions) return &positions_;
  if (name == kCounts) return &counts_;
  if (name == kCoordinates) return &coordinates_;
  if (name == kStrandCount) return &strand_count_;
  if (name == kPointCount) return &point_count_;
  for (std::size_t i = 0; i < kAttributeCollections.size(); ++i) {
    if (name == kAttributeCollections[i].name) return &collections_[i];
  }
  return nullptr;
}

}  // namespace groom
