#pragma once
// The curves schema object as the reference library lays it out for one sample.

#include "abc_format/curves_schema.h"
#include "abc_writer/archive_writer.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <optional>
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
  CompoundWriter geom_;
  PropertyWriter self_bounds_;
  PropertyWriter positions_;
  PropertyWriter vertex_counts_;
  PropertyWriter basis_and_type_;
  std::optional<CompoundWriter> arb_geom_params_;
  std::optional<CompoundWriter> user_properties_;
};

}  // namespace abc
