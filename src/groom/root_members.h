#pragma once
// The root members that validation reads, found in one pass over the root: each is the first
// member of its name (exact bytes), as FindMember gives it.

#include "groom/bulk_array.h"
#include "groom/groom.h"
#include "groom/vocabulary.h"

#include <array>
#include <optional>
#include <string>

namespace groom {

// An attribute collection as the root holds it.
struct CollectionMember {
  const Value* value = nullptr;         // nullptr when the root has no member of its name
  const Object* attributes = nullptr;   // its attributes, when it is an object
};

class RootMembers {
 public:
  // Precondition: the groom outlives this object and its members do not change meanwhile.
  explicit RootMembers(const Groom& groom);

  // Positions and counts as bulk arrays; nullopt when absent or neither an array nor a column.
  [[nodiscard]] std::optional<BulkArray> Positions() const { return BulkArrayAt(positions_); }
  [[nodiscard]] std::optional<BulkArray> Counts() const { return BulkArrayAt(counts_); }

  // The coordinate convention's token; nullptr when absent or not a string.
  [[nodiscard]] const std::string* Coordinates() const {
    return coordinates_ == nullptr ? nullptr : AsString(*coordinates_);
  }

  // Collection i of kAttributeCollections.
  [[nodiscard]] CollectionMember Collection(std::size_t i) const {
    return {collections_[i], collections_[i] == nullptr ? nullptr : AsObject(*collections_[i])};
  }

  // The declared counts as given; nullptr when absent.
  [[nodiscard]] const Value* StrandCount() const { return strand_count_; }
  [[nodiscard]] const Value* PointCount() const { return point_count_; }

 private:
  [[nodiscard]] static std::optional<BulkArray> BulkArrayAt(const Value* value) {
    return value == nullptr ? std::nullopt : AsBulkArray(*value);
  }
  // The slot that keeps the member named `name`, or nullptr for a name validation does not read.
  [[nodiscard]] const Value** SlotOf(std::string_view name);

  const Value* positions_ = nullptr;
  const Value* counts_ = nullptr;
  const Value* coordinates_ = nullptr;
  std::array<const Value*, kAttributeCollections.size()> collections_{};
  const Value* strand_count_ = nullptr;
  const Value* point_count_ = nullptr;
};

}  // namespace groom
