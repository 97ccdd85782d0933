/*
 * Maps geometry scopes to their three-letter metadata tags and back.
 */
#include "abc_format/typed_traits.h"

namespace abc {

std::string_view GeometryScopeTag(GeometryScope scope) {
  switch (scope) {
    case GeometryScope::Constant: return "con";
    case GeometryScope::Uniform: return "uni";
    case GeometryScope::Varying: return "var";
    case GeometryScope::Vertex: return "vtx";
    case GeometryScope::Facevarying: return "fvr";
    case GeometryScope::Unknown: break;
  }
  // Unknown, or any value outside the enum, gives the empty tag.
  return {};
}

GeometryScope ParseGeometryScope(std::string_view tag) {
  // An absent key reads as an empty tag and so as Constant. The parse is not an exact inverse,
  // because Unknown has no tag to parse back.
  if (tag.empty() || tag == "con") return GeometryScope::Constant;
  if (tag == "uni") return GeometryScope::Uniform;
  if (tag == "var") return GeometryScope::Varying;
  if (tag == "vtx") return GeometryScope::Vertex;
  if (tag == "fvr") return GeometryScope::Facevarying;
  return GeometryScope::Unknown;
}

}  // namespace abc
