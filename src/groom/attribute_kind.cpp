/*
 * Classifies an attribute from its first element alone: a tuple of two or three gives a vector
 * kind and any other length gives nullopt, a string gives String, and a plain number gives Int32
 * or Float by its name.
 */
#include "groom/attribute_kind.h"

namespace groom {

std::optional<AttributeKind> ClassifyAttribute(std::string_view name, const BulkArray& values) {
  const std::optional<std::size_t> tuple_size =
      std::visit([](const auto& elements) { return elements.TupleSize(0); }, values);
  if (tuple_size) {
    switch (*tuple_size) {
      case 2: return AttributeKind::Vec2f;
      // kClosestGuidesName is the one name whose triples are integers.
      case 3: return name == kClosestGuidesName ? AttributeKind::Vec3i : AttributeKind::Vec3f;
      default: return std::nullopt;
    }
  }
  if (std::visit([](const auto& elements) { return elements.IsString(0); }, values)) return AttributeKind::String;
  return IsIntegerAttributeName(name) ? AttributeKind::Int32 : AttributeKind::Float;
}

}  // namespace groom
