#pragma once
// The Alembic groom layout: the names, scopes and generated values of the archive that
// `write` produces and `read` takes back as its own.

#include "abc/typed_traits.h"

#include <cstdint>
#include <string_view>

namespace abc_export {

// The one curves object, created directly under the archive's top object.
inline constexpr std::string_view kCurvesObjectName = "MiravelGroom";

// Geometry scope of each attribute collection.
inline constexpr abc::GeometryScope kPointScope = abc::GeometryScope::Vertex;
inline constexpr abc::GeometryScope kStrandScope = abc::GeometryScope::Uniform;
inline constexpr abc::GeometryScope kGroomScope = abc::GeometryScope::Constant;

// Values of the generated groom properties (written when the document supplies none).
inline constexpr std::int16_t kGeneratedVersionMajor = 1;
inline constexpr std::int16_t kGeneratedVersionMinor = 5;
inline constexpr std::string_view kGroomToolName = "Orbeck Miravel Groom IO 0.2";

// User properties this system always writes.
inline constexpr std::string_view kMiravelToolProperty = "miravel_tool";
inline constexpr std::string_view kMiravelMetadataProperty = "miravel_metadata";

// Bookkeeping members of the embedded metadata.
inline constexpr std::string_view kShadowedAttributesMember = "miravel_shadowed_attributes";
inline constexpr std::string_view kGeneratedGroomAttributesMember = "miravel_generated_groom_attributes";

}  // namespace abc_export
