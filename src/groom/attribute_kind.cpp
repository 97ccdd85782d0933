#include "groom/attribute_kind.h"

#include <stdexcept>

namespace groom {

AttributeKind ClassifyAttribute(std::string_view name, const JsonValue& values) {
  const JsonValue& first = values[0];
  if (first.IsString()) return AttributeKind::String;
  if (first.IsArray()) {
    switch (first.Size()) {
      case 2:
        return AttributeKind::Vec2f;
      case 3:
        return name == kClosestGuidesName ? AttributeKind::Vec3i : AttributeKind::Vec3f;
      default:
        throw std::runtime_error("Only vec2/vec3 groom attributes are supported");
    }
  }
  return IsIntegerAttributeName(name) ? AttributeKind::Int32 : AttributeKind::Float;
}

}  // namespace groom
