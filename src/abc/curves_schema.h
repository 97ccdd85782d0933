#pragma once
// The curve type, wrap and basis codes stored in "curveBasisAndType", shared by the curves
// writer and reader.

#include <cstdint>

namespace abc {

enum class CurveType : std::uint8_t { Cubic = 0, Linear = 1, VariableOrder = 2 };
enum class CurvePeriodicity : std::uint8_t { NonPeriodic = 0, Periodic = 1 };
enum class BasisType : std::uint8_t { NoBasis = 0, Bezier, Bspline, Catmullrom, Hermite, Power };

}  // namespace abc
