// Geometry parameters and typed scalar properties: the strict header matches, index
// resolution, the scope, and the refusals for mismatched or damaged parameters.

#include "abc_reader/curves_reader.h"
#include "abc_reader/geom_param_reader.h"
#include "abc_reader/reader_errors.h"
#include "abc_reader/schema_match.h"
#include "abc_reader/typed_property_reader.h"

#include "abc_reader/raw_archive.h"
#include "abc_reader/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using abc::DataType;
using abc::GeometryScope;
using abc::Pod;
using abc::PropertyHeader;
using abc::PropertyType;
using abc::TypedTraits;
using namespace reader_test;

// Pairs a label with a traits value so results can be reported by name.
struct NamedTraits {
  const char* name;
  TypedTraits traits;
};

// Matching reports names in this table's order.
const NamedTraits kTraits[] = {
    {"V2f", abc::kV2fTraits},         {"V3f", abc::kV3fTraits},     {"V3i", abc::kV3iTraits},
    {"Int32", abc::kInt32Traits},     {"Int16", abc::kInt16Traits}, {"Float32", abc::kFloat32Traits},
    {"Float64", abc::kFloat64Traits}, {"String", abc::kStringTraits}, {"P3f", abc::kP3fTraits},
    {"N3f", abc::kN3fTraits},         {"C3f", abc::kC3fTraits},
};

// Every header is named "h"; the metadata text is parsed and handed over as shared, immutable
// metadata.
PropertyHeader MakeHeader(PropertyType type, DataType data_type, const std::string& metadata) {
  PropertyHeader header;
  header.name = "h";
  header.type = type;
  header.data_type = data_type;
  header.metadata = abc::SharedMetaData(std::make_shared<const abc::MetaData>(abc::MetaData::Parse(metadata)));
  return header;
}

// The metadata a writer gives a geometry parameter of `traits`.
std::string GeomParamMetadata(const TypedTraits& traits) {
  // For traits with interpretation "vector" and a float32 extent of 3 this gives
  // "arrayExtent=1;geoScope=vtx;interpretation=vector;isGeomParam=true;podExtent=3;podName="
  // followed by PodName's text for Float32.
  std::string text = "arrayExtent=1;geoScope=vtx;";
  // Traits without an interpretation leave the key out entirely.
  if (!traits.interpretation.empty()) text += "interpretation=" + std::string(traits.interpretation) + ";";
  return text + "isGeomParam=true;podExtent=" + std::to_string(traits.data_type.extent) +
         ";podName=" + std::string(abc::PodName(traits.data_type.pod));
}

// The names of the traits that match `header`, in table order.
std::string Matching(const PropertyHeader& header) {
  // Tests every traits entry and joins the matches with single spaces; an empty string means none
  // matched.
  std::string names;
  for (const NamedTraits& t : kTraits) {
    if (abc::GeomParamMatches(header, t.traits)) names += std::string(names.empty() ? "" : " ") + t.name;
  }
  return names;
}

TEST(ReaderGeomParam, EachParameterMatchesOnlyItsOwnTraits) {
  for (const NamedTraits& t : kTraits) {
    const std::string metadata = GeomParamMetadata(t.traits);
    // An array header with the writer's metadata must match its own traits and no other entry.
    EXPECT_EQ(Matching(MakeHeader(PropertyType::Array, t.traits.data_type, metadata)), t.name);
    // A compound header carries no data type, so its match comes from podName and podExtent in the
    // metadata.
    EXPECT_EQ(Matching(MakeHeader(PropertyType::Compound, {}, metadata)), t.name);
    // A scalar header never matches, whatever its metadata.
    EXPECT_EQ(Matching(MakeHeader(PropertyType::Scalar, t.traits.data_type, metadata)), "");
  }
}

TEST(ReaderGeomParam, OtherHeaders) {
  struct Case {
    const char* what;
    PropertyHeader header;
    const char* matches;
  };
  // For plain traits an array matches on the POD alone: float32x3 with no interpretation still
  // counts as Float32. A podExtent with trailing text is read up to the text, while a vector
  // compound without podExtent matches nothing.
  const Case cases[] = {
      {"float32x3 array without interpretation", MakeHeader(PropertyType::Array, {Pod::Float32, 3}, ""), "Float32"},
      {"int32x3 array without interpretation", MakeHeader(PropertyType::Array, {Pod::Int32, 3}, ""), "Int32"},
      {"int32x2 array without interpretation", MakeHeader(PropertyType::Array, {Pod::Int32, 2}, ""), "Int32"},
      {"plain vector array", MakeHeader(PropertyType::Array, {Pod::Float32, 3}, "interpretation=vector"), "V3f"},
      {"float32 array, interpretation foo", MakeHeader(PropertyType::Array, {Pod::Float32, 1}, "interpretation=foo"), ""},
      {"compound without podName", MakeHeader(PropertyType::Compound, {}, "podExtent=1"), ""},
      {"compound, podExtent with trailing text", MakeHeader(PropertyType::Compound, {}, "interpretation=vector;podExtent=3x;podName=int32_t"), "V3i"},
      {"compound, vector without podExtent", MakeHeader(PropertyType::Compound, {}, "interpretation=vector;podName=float32_t"), ""},
      {"compound, plain type ignores podExtent", MakeHeader(PropertyType::Compound, {}, "podExtent=7;podName=int16_t"), "Int16"},
      {"int16 scalar", MakeHeader(PropertyType::Scalar, {Pod::Int16, 1}, ""), ""},
      {"uint32 array", MakeHeader(PropertyType::Array, {Pod::Uint32, 1}, ""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Matching(c.header), c.matches) << c.what;
}

// Opening by name compares the POD and the extent (for arrays of plain traits, not even the
// extent), never the interpretation.
TEST(ReaderTypedProperty, OpenRule) {
  struct Case {
    const char* what;
    PropertyHeader header;
    abc::PropertyShape shape;
    bool opens;
  };
  const Case cases[] = {
      {"int16", MakeHeader(PropertyType::Scalar, {Pod::Int16, 1}, ""), abc::ScalarShape(abc::kInt16Traits), true},
      {"int16 with interpretation", MakeHeader(PropertyType::Scalar, {Pod::Int16, 1}, "interpretation=foo"), abc::ScalarShape(abc::kInt16Traits), true},
      {"int32 as int16", MakeHeader(PropertyType::Scalar, {Pod::Int32, 1}, ""), abc::ScalarShape(abc::kInt16Traits), false},
      {"int16x2 as int16", MakeHeader(PropertyType::Scalar, {Pod::Int16, 2}, ""), abc::ScalarShape(abc::kInt16Traits), false},
      {"int16 array as scalar", MakeHeader(PropertyType::Array, {Pod::Int16, 1}, ""), abc::ScalarShape(abc::kInt16Traits), false},
      {"colour as vector", MakeHeader(PropertyType::Scalar, {Pod::Float32, 3}, "interpretation=rgb"), abc::ScalarShape(abc::kV3fTraits), true},
      {"V3f as V2f", MakeHeader(PropertyType::Scalar, {Pod::Float32, 3}, "interpretation=vector"), abc::ScalarShape(abc::kV2fTraits), false},
      {"uint32x2 array as uint32", MakeHeader(PropertyType::Array, {Pod::Uint32, 2}, ""), abc::ArrayShape(abc::kUint32Traits), true},
      {"float32 array as vector", MakeHeader(PropertyType::Array, {Pod::Float32, 1}, "interpretation=vector"), abc::ArrayShape(abc::kV3fTraits), false},
      {"point array as vector", MakeHeader(PropertyType::Array, {Pod::Float32, 3}, "interpretation=point"), abc::ArrayShape(abc::kV3fTraits), true},
      {"compound as array", MakeHeader(PropertyType::Compound, {}, ""), abc::ArrayShape(abc::kFloat32Traits), false},
  };
  // Opens is judged from the header and the requested shape alone.
  for (const Case& c : cases) EXPECT_EQ(abc::Opens(c.header, c.shape), c.opens) << c.what;
}

// The curves object of a fixture archive (the first one found) and its reader.
struct FixtureCurves {
  // The bytes are kept next to the readers that were opened on them, because sample values are
  // views into the file; moving the struct on return keeps the vector's heap buffer where it is.
  std::vector<std::byte> bytes;
  std::unique_ptr<abc::ArchiveReader> archive;
  std::unique_ptr<abc::CurvesReader> curves;
};

FixtureCurves OpenCurves(const std::string& name) {
  FixtureCurves f{LoadFixture(name), nullptr, nullptr};
  // The archive is made only after the bytes are in their final place inside `f`.
  f.archive = std::make_unique<abc::ArchiveReader>(f.bytes);
  for (const abc::ObjectReader& object : ObjectsInWalkOrder(*f.archive)) {
    // The first curves object in walk order is taken and the search stops.
    if (abc::IsCurvesObject(object.Metadata())) {
      f.curves = std::make_unique<abc::CurvesReader>(object);
      break;
    }
  }
  // A fixture with no curves object is recorded as a failure, and `curves` stays null.
  EXPECT_TRUE(f.curves) << name;
  return f;
}

TEST(ReaderGeomParam, IndexedParametersExpand) {
  const FixtureCurves f = OpenCurves("import/geomparam_indexed.abc");
  const abc::CompoundReader arb = f.curves->ArbGeomParams();
  // The header is checked first, so a mismatch is reported before reading.
  ASSERT_TRUE(abc::GeomParamMatches(*arb.Find("groom_idx_f"), abc::kFloat32Traits));
  const abc::GeomParamSample floats = abc::ReadExpandedGeomParam(arb, "groom_idx_f", abc::kFloat32Traits);
  EXPECT_EQ(floats.scope, GeometryScope::Vertex);
  // Five elements, the count after expanding through the indices.
  EXPECT_EQ(floats.element_count, 5u);
  EXPECT_EQ(ValuesOf<float>(floats.Values()), (std::vector<float>{0.75f, 0.25f, 0.25f, 0.75f, 0.75f}));

  const abc::GeomParamSample strings = abc::ReadExpandedGeomParam(arb, "groom_idx_s", abc::kStringTraits);
  EXPECT_EQ(strings.scope, GeometryScope::Uniform);
  EXPECT_EQ(strings.strings, (std::vector<std::string>{"c", "a"}));

  const abc::GeomParamSample vectors = abc::ReadExpandedGeomParam(arb, "groom_idx_v", abc::kV3fTraits);
  EXPECT_EQ(vectors.scope, GeometryScope::Constant);
  // The stored data type is reported as it is in the file, float32 with extent 3, even though it
  // was read through the vector traits.
  EXPECT_EQ(vectors.stored, (DataType{Pod::Float32, 3}));
  EXPECT_EQ(ValuesOf<float>(vectors.Values()), (std::vector<float>{4, 5, 6}));
}

TEST(ReaderGeomParam, PlainParametersOfEveryType) {
  const FixtureCurves f = OpenCurves("import/geomparam_all_types.abc");
  const abc::CompoundReader arb = f.curves->ArbGeomParams();
  const auto i16 = abc::ReadExpandedGeomParam(arb, "groom_i16_uni", abc::kInt16Traits);
  EXPECT_EQ(i16.scope, GeometryScope::Uniform);
  // Both ends of the int16 range survive.
  EXPECT_EQ(ValuesOf<std::int16_t>(i16.Values()), (std::vector<std::int16_t>{32767, -32768}));
  const auto v3i = abc::ReadExpandedGeomParam(arb, "groom_v3i_vtx", abc::kV3iTraits);
  EXPECT_EQ(v3i.element_count, 5u);
  // Five elements of three ints each; flat index 5 is the third component of the second element.
  EXPECT_EQ(ValuesOf<std::int32_t>(v3i.Values()).at(5), -3);
  const auto f64 = abc::ReadExpandedGeomParam(arb, "groom_f64_vtx", abc::kFloat64Traits);
  // Doubles are carried exactly, including the smallest subnormal 5e-324 and 1e21.
  EXPECT_EQ(ValuesOf<double>(f64.Values()), (std::vector<double>{0.1, 1e21, 5e-324, -2.5, 1e-7}));
  const auto text = abc::ReadExpandedGeomParam(arb, "groom_str_uni", abc::kStringTraits);
  // Quotes, backslashes, UTF-8 bytes and a 0x7f byte are returned unchanged.
  EXPECT_EQ(text.strings, (std::vector<std::string>{"quote\" back\\ slash/", "caf\xc3\xa9 \x7f"}));
  // Each parameter in the fixture must match at least one traits entry.
  for (std::size_t i = 0; i < arb.NumProperties(); ++i) {
    const std::string& name = arb.Header(i).name;
    std::string matched;
    for (const NamedTraits& t : kTraits) {
      if (abc::GeomParamMatches(arb.Header(i), t.traits)) matched += t.name;
    }
    EXPECT_FALSE(matched.empty()) << name;
  }
}

// An archive with one compound (the top object's child "o") holding `properties`.
std::vector<std::byte> WithProperties(const std::function<std::vector<RawProperty>(RawArchive&)>& make) {
  // The properties are written before the objects that refer to them; the child "o" is the top
  // object's only child.
  RawArchive raw;
  const std::vector<RawProperty> properties = make(raw);
  return raw.Finish(Object(raw, 0, {{"o", "", Object(raw, Compound(raw, properties), {})}}));
}

RawProperty Indexed(RawArchive& raw, const std::string& name, RawProperty values, RawProperty indices) {
  // The compound's children are written in the order given, values and then indices.
  return {name, PropertyType::Compound, {}, "podName=float32_t", Compound(raw, {values, indices})};
}

struct ParamResult {
  std::string error;
  abc::GeomParamSample sample;
};

// The error stays empty on success; on failure the sample is left default-constructed.
ParamResult ReadParam(const std::vector<std::byte>& file, const TypedTraits& traits) {
  ParamResult result;
  try {
    const abc::ArchiveReader archive(file);
    result.sample = abc::ReadExpandedGeomParam(archive.Top().Child(0).Properties(), "g", traits);
  } catch (const std::runtime_error& error) {
    result.error = error.what();
  }
  return result;
}

TEST(ReaderGeomParam, ExpansionAndRefusals) {
  const DataType f32{Pod::Float32, 1};
  const DataType f32x2{Pod::Float32, 2};
  const DataType u32{Pod::Uint32, 1};
  using Make = std::function<std::vector<RawProperty>(RawArchive&)>;
  struct Case {
    const char* what;
    Make make;
    TypedTraits traits;
    std::string error;
    std::vector<float> values;
    GeometryScope scope;
  };
  // Wider elements give their count but read from the start of the buffer: six floats of extent 3
  // make two elements, read as 1 and 2, not 1 and 4. Indices address scalars: {1, 0, 1} into {1,
  // 2, 3, 4} gives {2, 1, 2}. Empty indices leave the values as they are, and index 2 into two
  // values counts as damage.
  const Case cases[] = {
      {"plain, no metadata", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({0.5f, 0.25f}))}}; },
       abc::kFloat32Traits, "", {0.5f, 0.25f}, GeometryScope::Constant},
      {"unknown scope", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Array, f32, "geoScope=bogus", ArraySamples(r, Bytes<float>({1}))}}; },
       abc::kFloat32Traits, "", {1}, GeometryScope::Unknown},
      {"wider elements read as their first scalars", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Array, {Pod::Float32, 3}, "", ArraySamples(r, Bytes<float>({1, 2, 3, 4, 5, 6}))}}; },
       abc::kFloat32Traits, "", {1, 2}, GeometryScope::Constant},
      {"indexed, indices address scalars", [&](RawArchive& r) { return std::vector<RawProperty>{Indexed(r, "g", {".vals", PropertyType::Array, f32x2, "geoScope=uni", ArraySamples(r, Bytes<float>({1, 2, 3, 4}))}, {".indices", PropertyType::Array, u32, "", ArraySamples(r, Bytes<std::uint32_t>({1, 0, 1}))})}; },
       abc::kFloat32Traits, "", {2, 1, 2}, GeometryScope::Uniform},
      {"indexed without indices values", [&](RawArchive& r) { return std::vector<RawProperty>{Indexed(r, "g", {".vals", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({7, 8}))}, {".indices", PropertyType::Array, u32, "", ArraySamples(r, "")})}; },
       abc::kFloat32Traits, "", {7, 8}, GeometryScope::Constant},
      {"index out of range", [&](RawArchive& r) { return std::vector<RawProperty>{Indexed(r, "g", {".vals", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({7, 8}))}, {".indices", PropertyType::Array, u32, "", ArraySamples(r, Bytes<std::uint32_t>({0, 2}))})}; },
       abc::kFloat32Traits, std::string(abc::kDamagedArchive), {}, GeometryScope::Constant},
      {"indexed without .indices", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Compound, {}, "", Compound(r, {{".vals", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({7}))}})}}; },
       abc::kFloat32Traits, "Missing Alembic property: g/.indices", {}, GeometryScope::Constant},
      {"int32 indices", [&](RawArchive& r) { return std::vector<RawProperty>{Indexed(r, "g", {".vals", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({7}))}, {".indices", PropertyType::Array, {Pod::Int32, 1}, "", ArraySamples(r, Bytes<std::int32_t>({0}))})}; },
       abc::kFloat32Traits, "Alembic property type does not match: g/.indices", {}, GeometryScope::Constant},
      {"scalar", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Scalar, f32, "", ScalarSamples(r, Bytes<float>({1}))}}; },
       abc::kFloat32Traits, "Alembic property type does not match: g", {}, GeometryScope::Constant},
      {"float64 values", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Array, {Pod::Float64, 1}, "", ArraySamples(r, Bytes<double>({1}))}}; },
       abc::kFloat32Traits, "Alembic property type does not match: g", {}, GeometryScope::Constant},
      {"vector traits on one float", [&](RawArchive& r) { return std::vector<RawProperty>{{"g", PropertyType::Array, f32, "", ArraySamples(r, Bytes<float>({1}))}}; },
       abc::kV3fTraits, "Alembic property type does not match: g", {}, GeometryScope::Constant},
      {"without samples", [&](RawArchive&) { return std::vector<RawProperty>{{"g", PropertyType::Array, f32, "", 0, 0}}; },
       abc::kFloat32Traits, "Alembic property has no samples: g", {}, GeometryScope::Constant},
      {"absent", [&](RawArchive&) { return std::vector<RawProperty>{}; },
       abc::kFloat32Traits, "Missing Alembic property: g", {}, GeometryScope::Constant},
  };
  for (const Case& c : cases) {
    // The file must outlive the result, since the values are read from it.
    const std::vector<std::byte> file = WithProperties(c.make);  // the values are a view into it
    const ParamResult result = ReadParam(file, c.traits);
    EXPECT_EQ(result.error, c.error) << c.what;
    // Values, count and scope are checked only for cases that succeed.
    if (!c.error.empty()) continue;
    // element_count must agree with the number of expanded values.
    EXPECT_EQ(result.sample.element_count, c.values.size()) << c.what;
    EXPECT_EQ(ValuesOf<float>(result.sample.Values()), c.values) << c.what;
    EXPECT_EQ(result.sample.scope, c.scope) << c.what;
  }
}

TEST(ReaderGeomParam, IndexedStringsStayIndependent) {
  const auto file = WithProperties([](RawArchive& r) {
    // The NUL separators are made as a one-character string because a NUL inside a literal would
    // end the concatenated string there.
    const std::string nul(1, '\0');
    return std::vector<RawProperty>{
        {"g", PropertyType::Compound, {}, "", Compound(r, {{".vals", PropertyType::Array, {Pod::String, 1}, "geoScope=vtx", ArraySamples(r, "x" + nul + "yy" + nul, Bytes<std::uint64_t>({2}))},
                                                          {".indices", PropertyType::Array, {Pod::Uint32, 1}, "", ArraySamples(r, Bytes<std::uint32_t>({1, 0, 1}))}})}};
  });
  const ParamResult result = ReadParam(file, abc::kStringTraits);
  ASSERT_EQ(result.error, "");
  // The indices {1, 0, 1} pick from {"x", "yy"}, and each pick is a whole string of its own.
  EXPECT_EQ(result.sample.strings, (std::vector<std::string>{"yy", "x", "yy"}));
  // The scope comes from the ".vals" metadata, since the compound itself has none.
  EXPECT_EQ(result.sample.scope, GeometryScope::Vertex);
}

TEST(ReaderTypedProperty, UserPropertiesOfEveryType) {
  const FixtureCurves f = OpenCurves("import/user_scalar_types.abc");
  const abc::CompoundReader user = f.curves->UserProperties();
  const auto read = [&](const char* name, const TypedTraits& traits) {
    // ReadFirstScalar returns an empty optional for an absent name and throws on a type mismatch.
    return abc::ReadFirstScalar(user, name, abc::ScalarShape(traits));
  };
  EXPECT_EQ(ValuesOf<std::int16_t>(read("groom_i16", abc::kInt16Traits)->bytes), std::vector<std::int16_t>{-32768});
  EXPECT_EQ(ValuesOf<std::int32_t>(read("groom_i32", abc::kInt32Traits)->bytes), std::vector<std::int32_t>{2147483647});
  EXPECT_EQ(ValuesOf<float>(read("groom_f32", abc::kFloat32Traits)->bytes), std::vector<float>{0.1f});
  EXPECT_EQ(ValuesOf<double>(read("groom_f64", abc::kFloat64Traits)->bytes), std::vector<double>{0.1});
  // Tab, quote, backslash, a 0x7f byte, UTF-8 bytes, 0x01 and a newline all come back byte for
  // byte.
  EXPECT_EQ(read("groom_str", abc::kStringTraits)->strings.front(), "a\tb\"c\\d/e\x7f" "caf\xc3\xa9\x01\n");
  EXPECT_EQ(ValuesOf<float>(read("groom_v2", abc::kV2fTraits)->bytes), (std::vector<float>{0.5f, 0.1f}));
  EXPECT_EQ(ValuesOf<float>(read("groom_v3", abc::kV3fTraits)->bytes), (std::vector<float>{1.0f, -2.5f, 1e-7f}));
  // A property whose name marks it as scoped reads like any other int32.
  EXPECT_EQ(ValuesOf<std::int32_t>(read("groom_scoped", abc::kInt32Traits)->bytes), std::vector<std::int32_t>{5});
  EXPECT_FALSE(read("groom_absent", abc::kInt32Traits).has_value());

  // Returns the thrown message, or an empty string when the read succeeds.
  const auto error = [&](const char* name, const TypedTraits& traits) {
    try {
      (void)read(name, traits);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // An int16 property is not opened as int32, and a three-float vector is not opened as a single
  // float32.
  EXPECT_EQ(error("groom_i16", abc::kInt32Traits), "Alembic property type does not match: groom_i16");
  EXPECT_EQ(error("groom_v3", abc::kFloat32Traits), "Alembic property type does not match: groom_v3");
}

}  // namespace
