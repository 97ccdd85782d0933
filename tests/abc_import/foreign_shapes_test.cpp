// The rules by which archives of other writers are read as other readers read them, one small
// archive per rule: repeated names among properties and objects, interpretation, samples,
// dimensions, string scalars, instances, indexed parameters and the schema's compounds.

#include "abc_reader/raw_archive.h"
#include "abc_import/import_groom.h"

#include "json_test_util.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using abc::DataType;
using abc::Pod;
using abc::PropertyType;
using namespace reader_test;

// Object metadata marking a child as a curves object whose schema compound is .geom, and as a
// transform whose compound is .xform. kVertex is the property metadata for values given per point.
constexpr const char* kCurvesObject = "schemaObjTitle=AbcGeom_Curve_v2:.geom";
constexpr const char* kXformObject = "schemaObjTitle=AbcGeom_Xform_v3:.xform";
constexpr const char* kVertex = "geoScope=vtx";

// Builds a scalar property header. ScalarSamples writes the raw bytes in values into the archive
// as its samples.
RawProperty Scalar(RawArchive& r, const std::string& name, DataType type, const std::string& values,
                   const std::string& metadata = "") {
  return {name, PropertyType::Scalar, type, metadata, ScalarSamples(r, values)};
}

// dims, when not empty, is written alongside the array's samples. One case uses it to declare
// dimensions that disagree with the data.
RawProperty Array(RawArchive& r, const std::string& name, DataType type, const std::string& values,
                  const std::string& metadata = "", const std::string& dims = "") {
  return {name, PropertyType::Array, type, metadata, ArraySamples(r, values, dims)};
}

// A compound carries no data type, and its children are written by Compound.
RawProperty CompoundOf(RawArchive& r, const std::string& name, const std::vector<RawProperty>& properties,
                       const std::string& metadata = "") {
  return {name, PropertyType::Compound, {}, metadata, Compound(r, properties)};
}

// Six float64 values marked as a box. Reading the curves reads these bounds, so a curves object
// needs them.
RawProperty Bounds(RawArchive& r) {
  return Scalar(r, ".selfBnds", {Pod::Float64, 6}, Bytes<double>({0, 0, 0, 1, 0, 0}), "interpretation=box");
}

// The default two points, (0,0,0) and (1,0,0), are the positions that kDefault expects.
RawProperty Positions(RawArchive& r, std::initializer_list<float> xyz = {0, 0, 0, 1, 0, 0}) {
  return Array(r, "P", {Pod::Float32, 3}, Bytes<float>(xyz), "interpretation=point");
}

// A single curve of two vertices, matching the two default positions.
RawProperty Counts(RawArchive& r) { return Array(r, "nVertices", {Pod::Int32, 1}, Bytes<std::int32_t>({2})); }

// Four uint8 values whose first is the type argument, defaulting to 1, with the rest zero; no case
// in this file passes another type.
RawProperty Basis(RawArchive& r, std::uint8_t type = 1) {
  return Scalar(r, "curveBasisAndType", {Pod::Uint8, 4}, Bytes<std::uint8_t>({type, 0, 0, 0}));
}

// The ".geom" properties of one linear strand of two points, then the two attribute compounds.
std::vector<RawProperty> Geom(RawArchive& r, const std::vector<RawProperty>& arb = {},
                              const std::vector<RawProperty>& user = {}) {
  // The order is relied on by later cases: index 0 is the bounds, index 1 the positions, and an
  // insert at index 2 comes after the original positions.
  return {Bounds(r), Positions(r), Counts(r), Basis(r), CompoundOf(r, ".arbGeomParams", arb),
          CompoundOf(r, ".userProperties", user)};
}

std::uint64_t Curves(RawArchive& r, const std::vector<RawProperty>& geom) {
  // Returns the written object's position, which goes into a RawChild entry of its parent.
  return Object(r, Compound(r, {CompoundOf(r, ".geom", geom)}), {});
}

std::uint64_t Xform(RawArchive& r, const std::vector<RawProperty>& xform, const std::vector<RawChild>& children) {
  // Like Curves, but with an .xform compound and its own children.
  return Object(r, Compound(r, {CompoundOf(r, ".xform", xform)}), children);
}

// A translation by (x, y, z).
std::vector<RawProperty> Translate(RawArchive& r, double x, double y, double z) {
  // An operation byte followed by three float64 values, which the cases below read as a
  // translation.
  return {Scalar(r, ".ops", {Pod::Uint8, 1}, Bytes<std::uint8_t>({0x10})),
          Scalar(r, ".vals", {Pod::Float64, 3}, Bytes<double>({x, y, z}))};
}

// The top object holding `children`.
using Build = std::function<std::vector<RawChild>(RawArchive&)>;

// The imported document's positions and attribute collections as compact text, or the
// error message.
std::string Outcome(const Build& build) {
  // The archive is written bottom-up: children first, then the top object with no properties (0).
  // Finish returns the whole file as bytes.
  RawArchive raw;
  const std::vector<RawChild> children = build(raw);
  const std::vector<std::byte> file = raw.Finish(Object(raw, 0, children));
  try {
    const groom::Groom groom = ImportAlembicGroomFromBytes(file);
    std::string summary;
    // Four members joined by single spaces. Strand attributes are left out of the summary.
    for (const char* member : {"coordinates", "positions", "point_attributes", "groom_attributes"}) {
      summary += (summary.empty() ? "" : " ") + import_test::MemberText(groom, member);
    }
    return summary;
  } catch (const std::exception& error) {
    // Any exception becomes its message, so an expected string can be either a summary or an
    // error.
    return error.what();
  }
}

// A string of one NUL byte, appended explicitly because a NUL inside a literal would end the C
// string early.
const std::string kNul(1, '\0');
// The coordinates used when no metadata names any, followed by the two default positions.
const std::string kDefault = "\"ALEMBIC_FILE_SPACE_UNSPECIFIED\" [[0.0,0.0,0.0],[1.0,0.0,0.0]]";

TEST(ForeignShapes, EachRuleOnItsOwnArchive) {
  struct Case {
    const char* rule;
    Build build;
    std::string expected;
  };
  const Case cases[] = {
      {"a repeated property is listed once and read from its last header",
       [](RawArchive& r) {
         // groom_a appears once, in its first position before groom_b, yet holds 7,8 from its last
         // header.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {
             Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({1, 2}), kVertex),
             Array(r, "groom_b", {Pod::Float32, 1}, Bytes<float>({3, 4}), kVertex),
             Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({7, 8}), kVertex)}))}};
       },
       kDefault + " {\"groom_a\":[7.0,8.0],\"groom_b\":[3.0,4.0]} {}"},
      {"copies of a name that differ in type are refused",
       [](RawArchive& r) {
         // The two copies agree in extent but differ in POD type.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {
             Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({1, 2}), kVertex),
             Array(r, "groom_a", {Pod::Int32, 1}, Bytes<std::int32_t>({7, 8}), kVertex)}))}};
       },
       "Alembic property type does not match: groom_a"},
      {"copies of a name that differ in extent are refused",
       [](RawArchive& r) {
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {
             Array(r, "groom_a", {Pod::Float32, 3}, Bytes<float>({1, 2, 3, 4, 5, 6}), kVertex),
             Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({7, 8}), kVertex)}))}};
       },
       "Alembic property type does not match: groom_a"},
      {"every listed copy of a name must agree with the one read, not only the first",
       [](RawArchive& r) {
         // The first and last copies agree, but the wide copy between them must still be compared
         // with the one that is read.
         const RawProperty narrow = Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({7, 8}), kVertex);
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {
             narrow, Array(r, "groom_a", {Pod::Float32, 3}, Bytes<float>({1, 2, 3, 4, 5, 6}), kVertex), narrow,
             Array(r, "groom_b", {Pod::Float32, 1}, Bytes<float>({3, 4}), kVertex),
             Array(r, "groom_c", {Pod::Float32, 1}, Bytes<float>({3, 4}), kVertex),
             Array(r, "groom_d", {Pod::Float32, 1}, Bytes<float>({3, 4}), kVertex)}))}};
       },
       "Alembic property type does not match: groom_a"},
      {"a user property listed as an indexed parameter and read as an array is refused",
       [](RawArchive& r) {
         // The metadata declares groom_u as an indexed parameter compound, while a later copy of
         // the same name is a plain array.
         const std::string meta = "geoScope=con;podExtent=1;podName=float32_t";
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {}, {
             CompoundOf(r, "groom_u", {Array(r, ".vals", {Pod::Float32, 1}, Bytes<float>({1})),
                                       Array(r, ".indices", {Pod::Uint32, 1}, Bytes<std::uint32_t>({0}))}, meta),
             Array(r, "groom_u", {Pod::Float32, 1}, Bytes<float>({2}), "geoScope=con")}))}};
       },
       "Alembic property type does not match: groom_u"},
      {"an attribute compound whose last copy is not a compound is refused, not passed over",
       [](RawArchive& r) {
         // The last .arbGeomParams header is a scalar, so the attribute compound holding groom_a
         // must not be used in its place.
         std::vector<RawProperty> geom = Geom(r, {Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({1, 2}), kVertex)});
         geom.push_back(Scalar(r, ".arbGeomParams", {Pod::Float32, 1}, Bytes<float>({1})));
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, geom)}};
       },
       "Alembic property type does not match: .arbGeomParams"},
      {"indexed uvs and normals of the curves are not read",
       [](RawArchive& r) {
         // Both uv and N have values and indices, yet the outcome has no attributes from them.
         const std::string indices = Bytes<std::uint32_t>({0, 0});
         std::vector<RawProperty> geom = Geom(r);
         geom.push_back(CompoundOf(r, "uv", {Array(r, ".vals", {Pod::Float32, 2}, Bytes<float>({0.5f, 0.5f}), kVertex),
                                             Array(r, ".indices", {Pod::Uint32, 1}, indices)}));
         geom.push_back(CompoundOf(r, "N", {Array(r, ".vals", {Pod::Float32, 3}, Bytes<float>({0, 0, 1}), kVertex),
                                            Array(r, ".indices", {Pod::Uint32, 1}, indices)}));
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, geom)}};
       },
       kDefault + " {} {}"},
      {"a lookup past the listing and the one after it is damaged",
       [](RawArchive& r) {
         // Three copies of one header, for which the case's rule expects a damaged-archive
         // refusal.
         const RawProperty a = Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({1, 2}), kVertex);
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {a, a, a}))}};
       },
       "Damaged Alembic archive"},
      {"a schema property is read from its last header",
       [](RawArchive& r) {
         // A second P placed after the original; its values 5,5,5 and 6,6,6 are the ones read.
         std::vector<RawProperty> geom = Geom(r);
         geom.insert(geom.begin() + 2, Positions(r, {5, 5, 5, 6, 6, 6}));
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, geom)}};
       },
       "\"ALEMBIC_FILE_SPACE_UNSPECIFIED\" [[5.0,5.0,5.0],[6.0,6.0,6.0]] {} {}"},
      {"the metadata property is read from its last header",
       [](RawArchive& r) {
         // Two NUL-terminated metadata strings; the last one, giving Z_UP, wins.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {}, {
             Scalar(r, "miravel_metadata", {Pod::String, 1}, "{\"coordinates\":\"Y_UP\"}" + kNul),
             Scalar(r, "miravel_metadata", {Pod::String, 1}, "{\"coordinates\":\"Z_UP\"}" + kNul)}))}};
       },
       "\"Z_UP\" [[0.0,0.0,0.0],[1.0,0.0,0.0]] {} {}"},
      {"a transform value is read from its last header",
       [](RawArchive& r) {
         // The second .vals header replaces 1,2,3 with 5,6,7, so (0,0,0) and (1,0,0) become
         // (5,6,7) and (6,6,7).
         std::vector<RawProperty> xform = Translate(r, 1, 2, 3);
         xform.push_back(Scalar(r, ".vals", {Pod::Float64, 3}, Bytes<double>({5, 6, 7})));
         return std::vector<RawChild>{{"xf", kXformObject, Xform(r, xform, {{"hair", kCurvesObject, Curves(r, Geom(r))}})}};
       },
       "\"ALEMBIC_FILE_SPACE_UNSPECIFIED\" [[5.0,6.0,7.0],[6.0,6.0,7.0]] {} {}"},
      {"an indexed parameter's values and indices are read from their last headers",
       [](RawArchive& r) {
         // Values 1,2 with final indices 1,1 give [2.0,2.0]. The earlier indices 1,0 would have
         // given [2,1].
         const std::string meta = "geoScope=vtx;podExtent=1;podName=float32_t";
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {CompoundOf(r, "groom_i", {
             Array(r, ".vals", {Pod::Float32, 1}, Bytes<float>({1, 2}), kVertex),
             Array(r, ".indices", {Pod::Uint32, 1}, Bytes<std::uint32_t>({1, 0})),
             Array(r, ".indices", {Pod::Uint32, 1}, Bytes<std::uint32_t>({1, 1}))}, meta)}))}};
       },
       kDefault + " {\"groom_i\":[2.0,2.0]} {}"},
      {"a repeated child object is listed once",
       [](RawArchive& r) {
         // The second hair has all positions 9, but the outcome shows the default positions of a
         // single curve.
         std::vector<RawProperty> other = Geom(r);
         other[1] = Positions(r, {9, 9, 9, 9, 9, 9});
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r))},
                                      {"hair", kCurvesObject, Curves(r, other)}};
       },
       kDefault + " {} {}"},
      {"an object lookup must find a listed child",
       [](RawArchive& r) {
         // group lists hair twice, and the instance resolves /group/hair through that repeated
         // child.
         const std::uint64_t group = Object(r, 0, {{"hair", kCurvesObject, Curves(r, Geom(r))},
                                                   {"hair", kCurvesObject, Curves(r, Geom(r))}});
         return std::vector<RawChild>{{"group", "", group},
                                      {"inst", "isInstance=1", Object(r, InstanceProperties(r, "/group/hair"), {})}};
       },
       "Damaged Alembic archive"},
      {"an instance naming itself stands for itself",
       [](RawArchive& r) {
         // An instance whose target path is its own path adds nothing beyond the hair curves.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r))},
                                      {"inst", "isInstance=1", Object(r, InstanceProperties(r, "/inst"), {})}};
       },
       kDefault + " {} {}"},
      {"a user scalar is read whatever its interpretation",
       [](RawArchive& r) {
         // The rgb interpretation is ignored, and the three floats become a single tuple in
         // groom_attributes.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {}, {
             Scalar(r, "groom_c", {Pod::Float32, 3}, Bytes<float>({0.25f, 0.5f, 1}), "interpretation=rgb")}))}};
       },
       kDefault + " {} {\"groom_c\":[[0.25,0.5,1.0]]}"},
      {"reading the curves reads their bounds",
       [](RawArchive& r) {
         // Clearing the bounds header's group and sample count leaves it with no samples.
         std::vector<RawProperty> geom = Geom(r);
         geom[0].group = 0;
         geom[0].num_samples = 0;
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, geom)}};
       },
       "Alembic property has no samples: .selfBnds"},
      {"an indexed parameter's extent is the one its compound declares",
       [](RawArchive& r) {
         // The compound declares podExtent 1 while .vals has extent 3. Reading the values 1..6
         // with extent 1, indices 1,0 give [2,1].
         const std::string meta = "geoScope=vtx;podExtent=1;podName=int32_t";
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {CompoundOf(r, "groom_i", {
             Array(r, ".vals", {Pod::Int32, 3}, Bytes<std::int32_t>({1, 2, 3, 4, 5, 6}), kVertex),
             Array(r, ".indices", {Pod::Uint32, 1}, Bytes<std::uint32_t>({1, 0}))}, meta)}))}};
       },
       kDefault + " {\"groom_i\":[2,1]} {}"},
      {"indices of any extent give their first element count of values",
       [](RawArchive& r) {
         // Indices of extent 2 hold 1,0,0,1. Only the first two elements, the count of values, are
         // used: 1,0 give [0.25,0.5].
         const std::string meta = "geoScope=vtx;podExtent=1;podName=float32_t";
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {CompoundOf(r, "groom_i", {
             Array(r, ".vals", {Pod::Float32, 1}, Bytes<float>({0.5f, 0.25f}), kVertex),
             Array(r, ".indices", {Pod::Uint32, 2}, Bytes<std::uint32_t>({1, 0, 0, 1}))}, meta)}))}};
       },
       kDefault + " {\"groom_i\":[0.25,0.5]} {}"},
      {"a numeric array's data decide its length, not its dimensions",
       [](RawArchive& r) {
         // The dimensions claim 3, but the data hold two floats, so the result has two.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {
             Array(r, "groom_a", {Pod::Float32, 1}, Bytes<float>({1.5f, 2.5f}), kVertex, Bytes<std::uint64_t>({3}))}))}};
       },
       kDefault + " {\"groom_a\":[1.5,2.5]} {}"},
      {"a string scalar holds its leading terminated strings",
       [](RawArchive& r) {
         // abc has no terminator and yields an empty string; a NUL b NUL yields only a.
         return std::vector<RawChild>{{"hair", kCurvesObject, Curves(r, Geom(r, {}, {
             Scalar(r, "groom_s", {Pod::String, 1}, "abc"),
             Scalar(r, "groom_t", {Pod::String, 1}, "a" + kNul + "b" + kNul)}))}};
       },
       kDefault + " {} {\"groom_s\":[\"\"],\"groom_t\":[\"a\"]}"},
  };
  // The case's rule text is printed when its outcome differs.
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.build), c.expected) << c.rule;
}

}  // namespace
}  // namespace abc_import
