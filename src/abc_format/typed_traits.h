#pragma once
// The typed traits of geometry parameters and typed scalar properties: data type and
// interpretation, shared by the writer and the reader.

#include "abc_format/data_type.h"

#include <cstdint>
#include <string_view>

namespace abc {

struct TypedTraits {
  DataType data_type;
  std::string_view interpretation;  // empty for the plain types
};

inline constexpr TypedTraits kFloat32Traits{{Pod::Float32, 1}, ""};
inline constexpr TypedTraits kFloat64Traits{{Pod::Float64, 1}, ""};
inline constexpr TypedTraits kInt16Traits{{Pod::Int16, 1}, ""};
inline constexpr TypedTraits kInt32Traits{{Pod::Int32, 1}, ""};
inline constexpr TypedTraits kUint32Traits{{Pod::Uint32, 1}, ""};
inline constexpr TypedTraits kBoolTraits{{Pod::Bool, 1}, ""};
inline constexpr TypedTraits kStringTraits{{Pod::String, 1}, ""};
inline constexpr TypedTraits kV2fTraits{{Pod::Float32, 2}, "vector"};
inline constexpr TypedTraits kV3fTraits{{Pod::Float32, 3}, "vector"};
inline constexpr TypedTraits kV3iTraits{{Pod::Int32, 3}, "vector"};
inline constexpr TypedTraits kP3fTraits{{Pod::Float32, 3}, "point"};
inline constexpr TypedTraits kN3fTraits{{Pod::Float32, 3}, "normal"};
inline constexpr TypedTraits kC3fTraits{{Pod::Float32, 3}, "rgb"};
inline constexpr TypedTraits kBox3dTraits{{Pod::Float64, 6}, "box"};

// Geometry scopes and their metadata tags ("geoScope").
enum class GeometryScope : std::uint8_t {
  Constant = 0, Uniform = 1, Varying = 2, Vertex = 3, Facevarying = 4, Unknown = 127,
};

// "con", "uni", "var", "vtx", "fvr"; empty for Unknown (the key is then not written).
[[nodiscard]] std::string_view GeometryScopeTag(GeometryScope scope);
// Absent or "con" gives Constant; an unknown text gives Unknown.
[[nodiscard]] GeometryScope ParseGeometryScope(std::string_view tag);

}  // namespace abc
