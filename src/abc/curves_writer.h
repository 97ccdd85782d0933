#pragma once
// The curves schema object as the reference library lays it out for one sample.

#include "abc/archive_writer.h"
#include "abc/curve_types.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace abc {

struct CurvesSample {
  std::span<const Imath::V3f> positions;
  std::span<const std::int32_t> vertex_counts;
  CurveType type = CurveType::Linear;
  CurvePeriodicity wrap = CurvePeriodicity::NonPeriodic;
  BasisType basis = BasisType::NoBasis;
};

class CurvesWriter {
 public:
  // Creates the object under `parent` with ".geom", ".selfBnds", "P", "nVertices" and
  // "curveBasisAndType".
  CurvesWriter(ObjectWriter parent, std::string_view name);

  // Writes the one sample; the self bounds are computed from the positions.
  void Set(const CurvesSample& sample);

  // ".arbGeomParams" and ".userProperties", created on first request.
  CompoundWriter ArbGeomParams();
  CompoundWriter UserProperties();

  // Finishes the schema's properties and the object in the reference order.
  void Close();

 private:
  ObjectWriter object_;
  std::size_t geom_;
  std::size_t self_bounds_;
  std::size_t positions_;
  std::size_t vertex_counts_;
  std::size_t basis_and_type_;
  std::size_t arb_geom_params_ = 0;
  std::size_t user_properties_ = 0;
  bool has_arb_geom_params_ = false;
  bool has_user_properties_ = false;
};

}  // namespace abc
