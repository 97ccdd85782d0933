#pragma once
// The curves schema (".geom") of one object: topology variance, sample 0 of the points,
// vertex counts and curve kind, the width parameter and the two attribute compounds.

#include "abc_format/curves_schema.h"
#include "abc_reader/archive_reader.h"
#include "abc_reader/geom_param_reader.h"

#include <Imath/ImathVec.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace abc {

enum class TopologyVariance { Constant, Homogeneous, Heterogeneous };

struct CurvesSampleData {
  std::vector<Imath::V3f> positions;
  std::vector<std::int32_t> vertex_counts;
};

class CurvesReader {
 public:
  // Opens ".geom" (missing for an invalid object) and checks its properties, each found by
  // the lookup rule and opened as FindTypedProperty opens it: ".selfBnds"
  // (float64×6 scalar) and "curveBasisAndType" (uint8×4 scalar) are required; "P" (float32×3
  // array) and "nVertices" (int32 array) are checked when present; optional "w",
  // ".velocities", ".orders", ".knots" must have their types when present, optional "uv",
  // "N" and "width" are geometry parameters (an array of float32×2, float32×3 and float32
  // values, or an indexed compound of such ".vals"), and optional ".arbGeomParams" and
  // ".userProperties" must be compounds. Throws kMissingProperty or kPropertyTypeMismatch
  // followed by the name.
  explicit CurvesReader(const ObjectReader& object);

  TopologyVariance Variance() const;
  // Both "P" and "nVertices" exist and hold at least one sample.
  bool HasPositionsAndCounts() const;
  // Element count of sample 0 of "P" (0 without positions), without reading the values.
  std::size_t NumPositions() const;
  // Sample 0 of "curveBasisAndType", so that the kind can be tested before any point is read.
  // Sample 0 of the curves includes their bounds: throws kPropertyWithoutSamples + name when
  // ".selfBnds" or "curveBasisAndType" has no sample.
  CurveKind ReadKind() const;
  // Sample 0's positions and counts (its kind is ReadKind()'s); both are empty when
  // HasPositionsAndCounts() is false.
  CurvesSampleData ReadSample() const;

  bool HasWidths() const { return has_widths_; }
  // Throws kMissingProperty + "width" without widths.
  GeomParamSample ReadWidths() const;

  // Invalid when the schema has no such compound.
  CompoundReader ArbGeomParams() const;
  CompoundReader UserProperties() const;

 private:
  CompoundReader geom_;
  std::optional<std::size_t> positions_;
  std::optional<std::size_t> vertex_counts_;
  std::size_t self_bounds_ = 0;
  std::size_t basis_and_type_ = 0;
  std::optional<std::size_t> weights_;
  bool has_widths_ = false;
  CompoundReader arb_geom_params_;
  CompoundReader user_properties_;
};

}  // namespace abc
