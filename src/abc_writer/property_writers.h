#pragma once
// One-sample typed properties: each call creates the property in `parent`, sets its one
// sample and finishes it.

#include "abc_format/typed_traits.h"
#include "abc_writer/archive_writer.h"
#include "abc_writer/node_closing.h"
#include "abc_writer/sample_setting.h"

#include <Imath/ImathVec.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace abc {

static_assert(std::endian::native == std::endian::little, "samples are handed over in host byte order");
static_assert(sizeof(Imath::V2f) == 2 * sizeof(float) && sizeof(Imath::V3f) == 3 * sizeof(float));
static_assert(sizeof(Imath::V3i) == 3 * sizeof(std::int32_t));

// The traits a geometry parameter of element type T is written with.
template <typename T>
[[nodiscard]] constexpr TypedTraits GeomParamTraits() {
  if constexpr (std::is_same_v<T, float>) return kFloat32Traits;
  else if constexpr (std::is_same_v<T, std::int32_t>) return kInt32Traits;
  else if constexpr (std::is_same_v<T, std::string>) return kStringTraits;
  else if constexpr (std::is_same_v<T, Imath::V2f>) return kV2fTraits;
  else if constexpr (std::is_same_v<T, Imath::V3f>) return kV3fTraits;
  else {
    static_assert(std::is_same_v<T, Imath::V3i>, "no geometry parameter has this element type");
    return kV3iTraits;
  }
}

// Creates a geometry parameter of `traits`: an array property, not indexed, array extent 1,
// on the default time sampling, with the parameter's metadata.
PropertyWriter CreateGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                               const TypedTraits& traits);

// Writes one geometry parameter holding `values`: float, int32, string, V2f, V3f or V3i.
template <typename T, std::size_t Extent>
void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<T, Extent> values) {
  using Element = std::remove_const_t<T>;
  const PropertyWriter property = CreateGeomParam(parent, name, scope, GeomParamTraits<Element>());
  if constexpr (std::is_same_v<Element, std::string>) {
    SetSample(property, std::span<const std::string>(values));
  } else {
    SetSample(property, std::as_bytes(values), values.size());
  }
  Close(property);
}

// Typed scalar properties.
void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::int16_t value);
void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::string_view value);

}  // namespace abc
