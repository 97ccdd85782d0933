#pragma once
// The groom's layout in an archive: the names, scopes and generated values of the archive that
// `write` produces and `read` takes back as its own. Both pipelines hold to this one contract.

#include "abc_format/typed_traits.h"
#include "groom/vocabulary.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace groom_archive {

// The one curves object, created directly under the archive's top object.
inline constexpr std::string_view kCurvesObjectName = "MiravelGroom";

// The geometry scope each attribute domain is stored with.
constexpr abc::GeometryScope ScopeOfDomain(groom::AttributeDomain domain) {
  switch (domain) {
    case groom::AttributeDomain::Point: return abc::GeometryScope::Vertex;
    case groom::AttributeDomain::Strand: return abc::GeometryScope::Uniform;
    case groom::AttributeDomain::Groom: return abc::GeometryScope::Constant;
  }
  return abc::GeometryScope::Constant;
}

// The attribute domain a stored scope belongs to; the other scopes hold no groom attribute.
constexpr std::optional<groom::AttributeDomain> DomainOfScope(abc::GeometryScope scope) {
  switch (scope) {
    case abc::GeometryScope::Vertex: return groom::AttributeDomain::Point;
    case abc::GeometryScope::Uniform: return groom::AttributeDomain::Strand;
    case abc::GeometryScope::Constant: return groom::AttributeDomain::Groom;
    default: return std::nullopt;
  }
}

// Values of the generated groom properties (written when the document supplies none).
inline constexpr std::int16_t kGeneratedVersionMajor = 1;
inline constexpr std::int16_t kGeneratedVersionMinor = 5;
inline constexpr std::string_view kGroomToolName = "Orbeck Miravel Groom IO " MIRAVEL_VERSION;

// User properties this system always writes.
inline constexpr std::string_view kMiravelToolProperty = "miravel_tool";
inline constexpr std::string_view kMiravelMetadataProperty = "miravel_metadata";

// Bookkeeping members of the embedded metadata.
inline constexpr std::string_view kShadowedAttributesMember = "miravel_shadowed_attributes";
inline constexpr std::string_view kGeneratedGroomAttributesMember = "miravel_generated_groom_attributes";

}  // namespace groom_archive
