#pragma once
// One-sample typed properties: each call creates the property in `parent`, sets its one
// sample and finishes it.

#include "abc/archive_writer.h"
#include "abc/typed_traits.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace abc {

// Typed geometry parameters, not indexed, array extent 1, default time sampling.
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const float> values);
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const std::int32_t> values);
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const std::string> values);
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const Imath::V2f> values);
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const Imath::V3f> values);
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const Imath::V3i> values);

// Typed scalar properties.
void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::int16_t value);
void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::string_view value);

}  // namespace abc
