/*
 * Creates and finishes single-sample properties in one call. Geometry parameters become array
 * properties carrying fixed geometry metadata, and the scalar writers use the fixed int16 and
 * string types. Each call closes its property before returning, so no handle escapes.
 */
#include "abc_writer/property_writers.h"

#include "abc_writer/node_creation.h"

#include <string>

namespace abc {
namespace {

// The metadata every typed geometry parameter carries; an empty interpretation or scope tag
// is not written.
MetaData GeomParamMetaData(const TypedTraits& traits, GeometryScope scope) {
  MetaData metadata;
  metadata.Set("arrayExtent", "1");
  metadata.Set("geoScope", std::string(GeometryScopeTag(scope)));
  metadata.Set("interpretation", std::string(traits.interpretation));
  metadata.Set("isGeomParam", "true");
  // The extent is written as decimal text.
  metadata.Set("podExtent", std::to_string(traits.data_type.extent));
  metadata.Set("podName", std::string(PodName(traits.data_type.pod)));
  return metadata;
}

}  // namespace

PropertyWriter CreateGeomParam(CompoundWriter parent, std::string_view name, GeometryScope scope,
                               const TypedTraits& traits) {
  return CreateArrayProperty(parent, name, traits.data_type, GeomParamMetaData(traits, scope));
}

void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::int16_t value) {
  const PropertyWriter property = CreateScalarProperty(parent, name, kInt16Traits.data_type);
  // A span over the one local value, so count is 1 and the bytes are in host order, which the
  // header asserts is little-endian.
  SetSample(property, std::as_bytes(std::span(&value, 1)), 1);
  Close(property);
}

void WriteScalarProperty(CompoundWriter parent, std::string_view name, std::string_view value) {
  const PropertyWriter property = CreateScalarProperty(parent, name, kStringTraits.data_type);
  // The string overload takes the single view as a one-element span.
  SetSample(property, std::span(&value, 1));
  Close(property);
}

}  // namespace abc
