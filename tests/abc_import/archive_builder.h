#pragma once
// Small archives built in memory for walk and acceptance tests.

#include "abc_format/data_type.h"
#include "abc_writer/archive_writer.h"
#include "abc_writer/curves_writer.h"
#include "abc_writer/node_closing.h"
#include "abc_writer/node_creation.h"
#include "abc_writer/sample_setting.h"

#include <Imath/ImathVec.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace abc_import::import_test {

// The bytes of an archive whose hierarchy `build` creates below the top object.
inline std::string BuildArchive(const std::function<void(abc::ObjectWriter top)>& build) {
  std::ostringstream out(std::ios::binary);
  {
    abc::ArchiveWriter archive(out, abc::MetaData{});
    build(archive.Top());
    archive.Close();
  }
  return out.str();
}

inline abc::MetaData Tags(std::initializer_list<std::pair<const char*, const char*>> entries) {
  abc::MetaData metadata;
  for (const auto& [key, value] : entries) metadata.Set(key, value);
  return metadata;
}

// Sets sample 0 of `property` to `count` elements held in `values`.
template <typename T>
void SetValues(abc::PropertyWriter property, const std::vector<T>& values, std::size_t count) {
  abc::SetSample(property, std::as_bytes(std::span(values)), count);
}

// A linear curves object holding `strands` strands of two points each along x.
inline void AddCurves(abc::ObjectWriter parent, std::string_view name, int strands = 1) {
  std::vector<Imath::V3f> positions;
  std::vector<std::int32_t> counts;
  for (int i = 0; i < strands; ++i) {
    positions.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    positions.emplace_back(static_cast<float>(i), 0.0f, 1.0f);
    counts.push_back(2);
  }
  abc::CurvesWriter curves(parent, name);
  curves.Set({positions, counts});
  curves.Close();
}

// An instance object that presents the object at `target` (a full path such as "/a/b").
inline void AddInstance(abc::ObjectWriter parent, std::string_view name, const std::string& target) {
  abc::MetaData metadata;
  metadata.Set("isInstance", "1");
  const abc::ObjectWriter instance = abc::CreateObject(parent, name, metadata);
  const abc::PropertyWriter source =
      abc::CreateScalarProperty(abc::Properties(instance), ".instanceSource", {abc::Pod::String, 1});
  const std::string path[] = {target};
  abc::SetSample(source, path);
  abc::Close(instance);
}

}  // namespace abc_import::import_test

namespace abc_import::import_test {

// A curves object written property by property, so that parts can be left out.
struct RawCurves {
  bool positions = true;
  bool counts = true;
  std::uint8_t type = 1;  // linear
  std::uint8_t wrap = 0;  // non-periodic
  const char* width_scope = nullptr;  // a "width" parameter with this "geoScope" tag
};

inline void AddRawCurves(abc::ObjectWriter parent, std::string_view name, const RawCurves& raw) {
  abc::MetaData object_metadata;
  object_metadata.Set("schema", "AbcGeom_Curve_v2");
  object_metadata.Set("schemaBaseType", "AbcGeom_GeomBase_v1");
  object_metadata.Set("schemaObjTitle", "AbcGeom_Curve_v2:.geom");
  const abc::ObjectWriter object = abc::CreateObject(parent, name, object_metadata);
  abc::MetaData geom_metadata;
  geom_metadata.Set("schema", "AbcGeom_Curve_v2");
  geom_metadata.Set("schemaBaseType", "AbcGeom_GeomBase_v1");
  const abc::CompoundWriter geom = abc::CreateCompound(abc::Properties(object), ".geom", geom_metadata);
  auto set = [](abc::PropertyWriter property, const auto& values, std::size_t count) {
    abc::SetSample(property, std::as_bytes(std::span(values)), count);
  };
  abc::MetaData box;
  box.Set("interpretation", "box");
  set(abc::CreateScalarProperty(geom, ".selfBnds", {abc::Pod::Float64, 6}, box),
      std::vector<double>{0, 0, 0, 1, 0, 0}, 1);
  if (raw.positions) {
    abc::MetaData point;
    point.Set("interpretation", "point");
    set(abc::CreateArrayProperty(geom, "P", {abc::Pod::Float32, 3}, point), std::vector<float>{0, 0, 0, 1, 0, 0}, 2);
  }
  if (raw.counts) set(abc::CreateArrayProperty(geom, "nVertices", {abc::Pod::Int32, 1}), std::vector<std::int32_t>{2}, 1);
  set(abc::CreateScalarProperty(geom, "curveBasisAndType", {abc::Pod::Uint8, 4}),
      std::vector<std::uint8_t>{raw.type, raw.wrap, 0, 0}, 1);
  if (raw.width_scope != nullptr) {
    abc::MetaData scope;
    scope.Set("geoScope", raw.width_scope);
    set(abc::CreateArrayProperty(geom, "width", {abc::Pod::Float32, 1}, scope), std::vector<float>{0.5f, 0.25f}, 2);
  }
  abc::Close(object);
}

}  // namespace abc_import::import_test
