#pragma once
// Recognising schema objects from their header metadata, with the strict rule: the
// "schemaObjTitle" (or, oddly but really, the "schema") must be exactly title:compound.

#include "abc_format/curves_schema.h"
#include "abc_format/metadata.h"

#include <string_view>

namespace abc {

inline constexpr std::string_view kXformObjectTitle = "AbcGeom_Xform_v3:.xform";

[[nodiscard]] bool IsCurvesObject(const MetaData& metadata);
[[nodiscard]] bool IsXformObject(const MetaData& metadata);

}  // namespace abc
