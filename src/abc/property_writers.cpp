/*
 * Convenience writers that create a typed property under a compound, give it exactly one sample
 * and close it at once, so its group and hash are final when the call returns. Geometry parameters
 * are arrays carrying geometry-parameter metadata. Numeric parameters pass their element span as
 * raw bytes, and string parameters pass the strings themselves.
 */
#include "abc/property_writers.h"

#include <bit>
#include <string>

namespace abc {
namespace {

// Numeric spans are reinterpreted as bytes without swapping, so the host must be little-endian.
static_assert(std::endian::native == std::endian::little, "samples are handed over in host byte order");
// The vector types may have no padding, so each element's bytes are its components back to back.
static_assert(sizeof(Imath::V2f) == 2 * sizeof(float) && sizeof(Imath::V3f) == 3 * sizeof(float));
static_assert(sizeof(Imath::V3i) == 3 * sizeof(std::int32_t));

// The metadata every typed geometry parameter carries; an empty interpretation or scope tag
// is not written.
MetaData GeomParamMetaData(const TypedTraits& traits, GeometryScope scope) {
  MetaData metadata;
  metadata.Set("arrayExtent", "1");
  metadata.Set("geoScope", std::string(GeometryScopeTag(scope)));
  metadata.Set("interpretation", std::string(traits.interpretation));
  metadata.Set("isGeomParam", "true");
  // Extent and POD name come from the same traits as the data type, so the metadata always agrees
  // with the property.
  metadata.Set("podExtent", std::to_string(traits.data_type.extent));
  metadata.Set("podName", std::string(PodName(traits.data_type.pod)));
  return metadata;
}

template <typename T>
void WriteNumericGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, const TypedTraits& traits,
                           std::span<const T> values) {
  // SetSample requires the byte size to equal count × extent × POD size, so the traits' extent and
  // POD must together span exactly sizeof(T).
  const PropertyWriter property = CreateArrayProperty(parent, name, traits.data_type, GeomParamMetaData(traits, scope));
  // The count is the number of T values; for example, 5 V3f values give count 5 and the bytes of
  // 15 floats.
  SetSample(property, std::as_bytes(values), values.size());
  Close(property);
}

}  // namespace

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope, std::span<const float> values) {
  WriteNumericGeomParam(parent, name, scope, kFloat32Traits, values);
}

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                    std::span<const std::int32_t> values) {
  WriteNumericGeomParam(parent, name, scope, kInt32Traits, values);
}

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                    std::span<const std::string> values) {
  const PropertyWriter property =
      CreateArrayProperty(parent, name, kStringTraits.data_type, GeomParamMetaData(kStringTraits, scope));
  // The string overload requires the number of strings to be a multiple of the traits' extent.
  SetSample(property, values);
  Close(property);
}

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                    std::span<const Imath::V2f> values) {
  WriteNumericGeomParam(parent, name, scope, kV2fTraits, values);
}

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                    std::span<const Imath::V3f> values) {
  WriteNumericGeomParam(parent, name, scope, kV3fTraits, values);
}

void WriteGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                    std::span<const Imath::V3i> values) {
  WriteNumericGeomParam(parent, name, scope, kV3iTraits, values);
}

void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::int16_t value) {
  const PropertyWriter property = CreateScalarProperty(parent, name, kInt16Traits.data_type);
  // A scalar sample must have a count of exactly 1.
  SetSample(property, std::as_bytes(std::span(&value, 1)), 1);
  Close(property);
}

void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::string_view value) {
  const PropertyWriter property = CreateScalarProperty(parent, name, kStringTraits.data_type);
  // A scalar string sample needs exactly extent strings, here one view.
  SetSample(property, std::span(&value, 1));
  Close(property);
}

}  // namespace abc
