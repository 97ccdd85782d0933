#pragma once
// The curves schema as the writer lays it out and the reader expects it: the schema's
// names, its property names and the codes stored in "curveBasisAndType".

#include <cstdint>
#include <string_view>

namespace abc {

inline constexpr std::string_view kCurvesSchema = "AbcGeom_Curve_v2";
// The object's "schemaObjTitle": the schema and the name of its compound.
inline constexpr std::string_view kCurvesObjectTitle = "AbcGeom_Curve_v2:.geom";

// The schema compound and its properties.
inline constexpr std::string_view kCurvesGeom = ".geom";
inline constexpr std::string_view kSelfBounds = ".selfBnds";
inline constexpr std::string_view kCurvesPositions = "P";
inline constexpr std::string_view kCurvesVertexCounts = "nVertices";
inline constexpr std::string_view kCurvesBasisAndType = "curveBasisAndType";
inline constexpr std::string_view kCurvesWidths = "width";
inline constexpr std::string_view kArbGeomParams = ".arbGeomParams";
inline constexpr std::string_view kUserProperties = ".userProperties";

enum class CurveType : std::uint8_t { Cubic = 0, Linear = 1, VariableOrder = 2 };
enum class CurvePeriodicity : std::uint8_t { NonPeriodic = 0, Periodic = 1 };
enum class BasisType : std::uint8_t { NoBasis = 0, Bezier, Bspline, Catmullrom, Hermite, Power };

// What "curveBasisAndType" holds: the type, the wrap and the basis (its fourth byte repeats
// the basis).
struct CurveKind {
  CurveType type = CurveType::Cubic;
  CurvePeriodicity wrap = CurvePeriodicity::NonPeriodic;
  BasisType basis = BasisType::NoBasis;
};

}  // namespace abc
