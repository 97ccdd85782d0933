// The curves schema reader: points, counts and curve kind of sample 0, topology variance,
// widths, and the checks made when the schema is opened.

#include "abc_reader/curves_reader.h"
#include "abc_reader/reader_errors.h"
#include "abc_reader/schema_match.h"

#include "abc_reader/raw_archive.h"
#include "abc_reader/test_support.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using abc::CurvesReader;
using abc::DataType;
using abc::Pod;
using abc::PropertyType;
using abc::TopologyVariance;
using namespace reader_test;

// Every curves object of an archive in walk order (pre-order, children in index order).
std::vector<abc::ObjectReader> CurvesObjects(const abc::ArchiveReader& archive) {
  std::vector<abc::ObjectReader> found;
  // Keeps objects in the walk order of ObjectsInWalkOrder and picks them by metadata alone, so
  // instances count too when their metadata marks them as curves.
  for (const abc::ObjectReader& object : ObjectsInWalkOrder(archive)) {
    if (abc::IsCurvesObject(object.Metadata())) found.push_back(object);
  }
  return found;
}

// Every export fixture is an .abc with a sibling .json document; the archive's single curves
// object must carry exactly the document's points and counts.
TEST(ReaderCurves, ExportedGroomsMatchTheirDocuments) {
  const std::string folder = std::string(MIRAVEL_TEST_DATA) + "/export";
  std::size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Other files in the folder, the .json documents among them, are skipped here and only read as
    // the partner of an archive.
    if (entry.path().extension() != ".abc") continue;
    const std::string stem = entry.path().stem().string();
    rapidjson::Document document;
    document.Parse(test_support::ReadFile(entry.path().parent_path() / (stem + ".json")).c_str());
    // ASSERT ends the test on the first unparsable document, so the lookups below never run on a
    // broken one.
    ASSERT_FALSE(document.HasParseError()) << stem;

    const auto bytes = LoadFixture("export/" + stem + ".abc");
    const abc::ArchiveReader archive(bytes);
    const auto objects = CurvesObjects(archive);
    // An export holds exactly one curves object.
    ASSERT_EQ(objects.size(), 1u) << stem;
    const CurvesReader curves(objects[0]);
    EXPECT_EQ(curves.Variance(), TopologyVariance::Constant) << stem;
    ASSERT_TRUE(curves.HasPositionsAndCounts()) << stem;
    const abc::CurvesSampleData sample = curves.ReadSample();
    // Exports always store linear, non-periodic curves without a basis.
    EXPECT_EQ(curves.ReadKind().type, abc::CurveType::Linear);
    EXPECT_EQ(curves.ReadKind().wrap, abc::CurvePeriodicity::NonPeriodic);
    EXPECT_EQ(curves.ReadKind().basis, abc::BasisType::NoBasis);

    const auto& positions = document["positions"].GetArray();
    ASSERT_EQ(sample.positions.size(), positions.Size()) << stem;
    for (rapidjson::SizeType i = 0; i < positions.Size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        // The document's doubles are narrowed to float before comparing, because positions are
        // stored as float32; equality holds only if the archive stored exactly the float32
        // rounding of each document value.
        EXPECT_EQ(sample.positions[i][axis], static_cast<float>(positions[i][axis].GetDouble())) << stem << " " << i;
      }
    }
    const auto& counts = document["counts"].GetArray();
    ASSERT_EQ(sample.vertex_counts.size(), counts.Size()) << stem;
    for (rapidjson::SizeType i = 0; i < counts.Size(); ++i) {
      // Counts arrive in the document as JSON numbers and are cast to int32 to compare.
      EXPECT_EQ(sample.vertex_counts[i], static_cast<std::int32_t>(counts[i].GetDouble())) << stem << " " << i;
    }
    // Both compounds must exist in an export, even when they are empty.
    EXPECT_TRUE(curves.ArbGeomParams().Valid()) << stem;
    EXPECT_TRUE(curves.UserProperties().Valid()) << stem;
    ++checked;
  }
  // Makes the test fail if the folder held no archive, instead of passing having checked nothing.
  EXPECT_GT(checked, 0u);
}

TEST(ReaderCurves, ArchivesFromOtherTools) {
  struct Case {
    const char* file;
    std::size_t curves_objects;
    abc::CurveType type;
    abc::CurvePeriodicity wrap;
    abc::BasisType basis;
    TopologyVariance variance;
  };
  using abc::BasisType;
  using abc::CurvePeriodicity;
  using abc::CurveType;
  // The walk_preorder fixture holds three curves objects and instanced_curves two; mesh_only holds
  // none, so its kind and variance columns are never compared.
  const Case cases[] = {
      {"import/plain_top_curves.abc", 1, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::NoBasis, TopologyVariance::Constant},
      {"import/curves_cubic.abc", 1, CurveType::Cubic, CurvePeriodicity::NonPeriodic, BasisType::Bezier, TopologyVariance::Constant},
      {"import/curves_linear_bezier_basis.abc", 1, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::Bezier, TopologyVariance::Constant},
      {"import/anim_positions.abc", 1, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::NoBasis, TopologyVariance::Homogeneous},
      {"import/walk_preorder.abc", 3, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::NoBasis, TopologyVariance::Constant},
      {"import/instanced_curves.abc", 2, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::NoBasis, TopologyVariance::Constant},
      {"import/mesh_only.abc", 0, CurveType::Linear, CurvePeriodicity::NonPeriodic, BasisType::NoBasis, TopologyVariance::Constant},
  };
  for (const Case& c : cases) {
    const auto bytes = LoadFixture(c.file);
    const abc::ArchiveReader archive(bytes);
    const auto objects = CurvesObjects(archive);
    ASSERT_EQ(objects.size(), c.curves_objects) << c.file;
    for (const abc::ObjectReader& object : objects) {
      const CurvesReader curves(object);
      // The sample is read only to show that ReadSample does not throw on each of these archives;
      // its contents are not checked.
      const abc::CurvesSampleData sample = curves.ReadSample();
      EXPECT_EQ(curves.ReadKind().type, c.type) << c.file;
      EXPECT_EQ(curves.ReadKind().wrap, c.wrap) << c.file;
      EXPECT_EQ(curves.ReadKind().basis, c.basis) << c.file;
      EXPECT_EQ(curves.Variance(), c.variance) << c.file;
    }
  }
}

TEST(ReaderCurves, CountsAreCarriedUnchecked) {
  const auto bytes = LoadFixture("import/counts_unchecked.abc");
  const abc::ArchiveReader archive(bytes);
  const abc::CurvesSampleData sample = CurvesReader(CurvesObjects(archive).at(0)).ReadSample();
  // The counts {-1, 7, 0} neither are positive nor sum to the three stored points, yet they come
  // back as stored: the reader does no consistency check.
  EXPECT_EQ(sample.vertex_counts, (std::vector<std::int32_t>{-1, 7, 0}));
  EXPECT_EQ(sample.positions.size(), 3u);
}

TEST(ReaderCurves, Widths) {
  struct Case {
    const char* file;
    abc::GeometryScope scope;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"import/width_count_unmatched.abc", abc::GeometryScope::Vertex, {0.5f, 0.25f, 0.25f}},
      {"import/width_uniform.abc", abc::GeometryScope::Uniform, {}},
  };
  for (const Case& c : cases) {
    const auto bytes = LoadFixture(c.file);
    const abc::ArchiveReader archive(bytes);
    const CurvesReader curves(CurvesObjects(archive).at(0));
    // Each fixture has a width parameter; its values are compared only where the case lists some.
    ASSERT_TRUE(curves.HasWidths()) << c.file;
    const abc::GeomParamSample widths = curves.ReadWidths();
    EXPECT_EQ(widths.scope, c.scope) << c.file;
    // The uniform case lists no values, so only its scope is checked.
    if (!c.values.empty()) {
      EXPECT_EQ(ValuesOf<float>(widths.Values()), c.values) << c.file;
    }
  }
  const auto bytes = LoadFixture("import/plain_top_curves.abc");
  const abc::ArchiveReader archive(bytes);
  // An archive without a width parameter reports none instead of failing.
  EXPECT_FALSE(CurvesReader(CurvesObjects(archive).at(0)).HasWidths());
}

// The ".geom" children of a minimal linear curve of two points, in writer order.
std::vector<RawProperty> StandardGeom(RawArchive& r) {
  // Bounds of six doubles, two points making one curve of two vertices, and a four-byte uint8 kind
  // scalar: the least a curves reader accepts. Each property's sample group is written into `r` as
  // the list is built.
  return {
      {".selfBnds", PropertyType::Scalar, {Pod::Float64, 6}, "interpretation=box", ScalarSamples(r, Bytes<double>({0, 0, 0, 0, 0, 1}))},
      {"P", PropertyType::Array, {Pod::Float32, 3}, "geoScope=vtx;interpretation=point", ArraySamples(r, Bytes<float>({0, 0, 0, 0, 0, 1}))},
      {"nVertices", PropertyType::Array, {Pod::Int32, 1}, "", ArraySamples(r, Bytes<std::int32_t>({2}))},
      {"curveBasisAndType", PropertyType::Scalar, {Pod::Uint8, 4}, "", ScalarSamples(r, std::string("\1\0\0\0", 4))},
  };
}

using GeomEdit = std::function<void(RawArchive&, std::vector<RawProperty>&)>;

// Builds the standard properties, lets `edit` change, remove or add some, then writes them. The
// edit must come first because Compound writes the list as it stands when called.
std::vector<std::byte> CurvesArchive(const GeomEdit& edit) {
  RawArchive raw;
  std::vector<RawProperty> geom = StandardGeom(raw);
  edit(raw, geom);
  // The value Compound returns for the edited list becomes the group of ".geom", and the outer
  // compound's value becomes the child object's property group.
  const std::uint64_t props = Compound(raw, {{".geom", PropertyType::Compound, {}, "", Compound(raw, geom)}});
  const std::string metadata = "schema=AbcGeom_Curve_v2;schemaObjTitle=AbcGeom_Curve_v2:.geom";
  // The top object gets 0 for its properties and one child "c" with curves metadata; Finish
  // returns the whole archive as bytes.
  return raw.Finish(Object(raw, 0, {{"c", metadata, Object(raw, props, {})}}));
}

// An indexed geometry parameter `name`: a compound of ".vals" of `values` and uint32 ".indices".
RawProperty Indexed(RawArchive& r, const std::string& name, DataType values) {
  // Both children get empty samples: enough for checks that look at headers only.
  return {name, PropertyType::Compound, {}, "geoScope=vtx", Compound(r, {
      {".vals", PropertyType::Array, values, "", ArraySamples(r, "")},
      {".indices", PropertyType::Array, {Pod::Uint32, 1}, "", ArraySamples(r, "")}})};
}

void Remove(std::vector<RawProperty>& geom, const std::string& name) {
  // Erases every property of that name, duplicates included.
  std::erase_if(geom, [&](const RawProperty& p) { return p.name == name; });
}

RawProperty& Named(std::vector<RawProperty>& geom, const std::string& name) {
  // Returns the first property of that name, so with duplicates only the earliest is edited.
  for (RawProperty& p : geom) {
    if (p.name == name) return p;
  }
  // A case naming a property that is not there fails loudly instead of editing nothing.
  throw std::logic_error("no such property");
}

std::string OpenError(const std::vector<std::byte>& file) {
  // Constructing the CurvesReader is what runs the opening checks; the reader is otherwise unused.
  try {
    const abc::ArchiveReader archive(file);
    const CurvesReader curves(archive.Top().Child(0));
  } catch (const std::runtime_error& error) {
    // Only runtime_error is turned into text; any other exception escapes and fails the test.
    return error.what();
  }
  // An empty result means the schema opened.
  return "";
}

TEST(ReaderCurves, OpeningChecks) {
  struct Case {
    const char* what;
    GeomEdit edit;
    std::string error;
  };
  // Each expected message is the library's prefix followed directly by the property name.
  const std::string mismatch(abc::kPropertyTypeMismatch);
  const std::string missing(abc::kMissingProperty);
  // Absent positions or counts do not stop the opening, and neither does P's interpretation; the
  // POD and extent of P, nVertices, the kind, uv, width and N are checked, as is the kind of both
  // compounds.
  const Case cases[] = {
      {"standard", [](RawArchive&, auto&) {}, ""},
      {"positions absent", [](RawArchive&, auto& g) { Remove(g, "P"); }, ""},
      {"counts absent", [](RawArchive&, auto& g) { Remove(g, "nVertices"); }, ""},
      {"positions stored as vectors", [](RawArchive&, auto& g) { Named(g, "P").metadata = "interpretation=vector"; }, ""},
      {"positions float64", [](RawArchive&, auto& g) { Named(g, "P").data_type = {Pod::Float64, 3}; }, mismatch + "P"},
      {"positions float32x1", [](RawArchive&, auto& g) { Named(g, "P").data_type = {Pod::Float32, 1}; }, mismatch + "P"},
      {"counts uint32", [](RawArchive&, auto& g) { Named(g, "nVertices").data_type = {Pod::Uint32, 1}; }, mismatch + "nVertices"},
      {"kind absent", [](RawArchive&, auto& g) { Remove(g, "curveBasisAndType"); }, missing + "curveBasisAndType"},
      {"kind int32", [](RawArchive&, auto& g) { Named(g, "curveBasisAndType").data_type = {Pod::Int32, 1}; }, mismatch + "curveBasisAndType"},
      {"bounds absent", [](RawArchive&, auto& g) { Remove(g, ".selfBnds"); }, missing + ".selfBnds"},
      {"uv of three floats", [](RawArchive& r, auto& g) { g.push_back({"uv", PropertyType::Array, {Pod::Float32, 3}, "", ArraySamples(r, "")}); }, mismatch + "uv"},
      {"width scalar", [](RawArchive& r, auto& g) { g.push_back({"width", PropertyType::Scalar, {Pod::Float32, 1}, "", ScalarSamples(r, Bytes<float>({1}))}); }, mismatch + "width"},
      {"width float64", [](RawArchive& r, auto& g) { g.push_back({"width", PropertyType::Array, {Pod::Float64, 1}, "", ArraySamples(r, "")}); }, mismatch + "width"},
      {"indexed width without indices", [](RawArchive& r, auto& g) {
         // An indexed width lacking ".indices" is reported under the parameter's own name,
         // "width", and not as "width/.indices".
         g.push_back({"width", PropertyType::Compound, {}, "", Compound(r, {{".vals", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, "")}})});
       }, missing + "width"},
      {"indexed uv", [](RawArchive& r, auto& g) { g.push_back(Indexed(r, "uv", {Pod::Float32, 2})); }, ""},
      {"indexed normals", [](RawArchive& r, auto& g) { g.push_back(Indexed(r, "N", {Pod::Float32, 3})); }, ""},
      {"indexed uv of three floats", [](RawArchive& r, auto& g) { g.push_back(Indexed(r, "uv", {Pod::Float32, 3})); }, mismatch + "uv"},
      {"indexed normals without indices", [](RawArchive& r, auto& g) {
         // Normals missing ".indices" are reported under "N", the same way.
         g.push_back({"N", PropertyType::Compound, {}, "", Compound(r, {{".vals", PropertyType::Array, {Pod::Float32, 3}, "", ArraySamples(r, "")}})});
       }, missing + "N"},
      {"user properties not a compound", [](RawArchive& r, auto& g) { g.push_back({".userProperties", PropertyType::Scalar, {Pod::Int32, 1}, "", ScalarSamples(r, Bytes<std::int32_t>({1}))}); }, mismatch + ".userProperties"},
      {"geometry parameters not a compound", [](RawArchive& r, auto& g) { g.push_back({".arbGeomParams", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, "")}); }, mismatch + ".arbGeomParams"},
      {"geometry parameters whose last copy is not a compound", [](RawArchive& r, auto& g) {
         // Two properties share a name; the error shows it is the last copy, here the scalar, that
         // is judged.
         g.push_back({".arbGeomParams", PropertyType::Compound, {}, "", Compound(r, {})});
         g.push_back({".arbGeomParams", PropertyType::Scalar, {Pod::Float32, 1}, "", ScalarSamples(r, Bytes<float>({1}))});
       }, mismatch + ".arbGeomParams"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenError(CurvesArchive(c.edit)), c.error) << c.what;

  RawArchive raw;
  // An object with no ".geom" at all fails, and its empty metadata does not stop the reader from
  // being opened on it.
  EXPECT_EQ(OpenError(raw.Finish(Object(raw, 0, {{"c", "", Object(raw, 0, {})}}))), missing + ".geom");
}

// When positions or counts are absent or have no samples, the reader opens, HasPositionsAndCounts
// reports false, ReadSample returns empty data instead of throwing, and the kind is still read.
TEST(ReaderCurves, MissingPositionsOrCountsAreReported) {
  struct Case {
    const char* what;
    GeomEdit edit;
  };
  const Case cases[] = {
      {"positions absent", [](RawArchive&, auto& g) { Remove(g, "P"); }},
      {"counts absent", [](RawArchive&, auto& g) { Remove(g, "nVertices"); }},
      {"positions without samples", [](RawArchive&, auto& g) { Named(g, "P").num_samples = 0, Named(g, "P").group = 0; }},
  };
  for (const Case& c : cases) {
    const auto file = CurvesArchive(c.edit);
    const abc::ArchiveReader archive(file);
    const CurvesReader curves(archive.Top().Child(0));
    EXPECT_FALSE(curves.HasPositionsAndCounts()) << c.what;
    const abc::CurvesSampleData sample = curves.ReadSample();
    EXPECT_TRUE(sample.positions.empty()) << c.what;
    EXPECT_TRUE(sample.vertex_counts.empty()) << c.what;
    EXPECT_EQ(curves.ReadKind().type, abc::CurveType::Linear) << c.what;
  }
}

// Two differing samples for `name`, stored as an array.
void TwoArraySamples(RawArchive& r, std::vector<RawProperty>& geom, const std::string& name, const std::string& a,
                     const std::string& b) {
  // Replaces the property's samples with exactly two: each is written as Digest() followed by its
  // bytes, then an empty block.
  RawProperty& p = Named(geom, name);
  p.num_samples = 2;
  p.group = r.Group({r.Data(Digest() + a), r.Data(""), r.Data(Digest() + b), r.Data("")});
}

// Only the changes decide: positions or another array changing gives Homogeneous, and the counts
// changing gives Heterogeneous.
TEST(ReaderCurves, TopologyVariance) {
  struct Case {
    const char* what;
    GeomEdit edit;
    TopologyVariance variance;
  };
  const Case cases[] = {
      {"one sample", [](RawArchive&, auto&) {}, TopologyVariance::Constant},
      {"positions change", [](RawArchive& r, auto& g) { TwoArraySamples(r, g, "P", Bytes<float>({0, 0, 0, 0, 0, 1}), Bytes<float>({0, 0, 0, 0, 0, 2})); }, TopologyVariance::Homogeneous},
      {"weights change", [](RawArchive& r, auto& g) {
         // The new property's group starts as 0 and is replaced at once with two samples by the
         // next line.
         g.push_back({"w", PropertyType::Array, {Pod::Float32, 1}, "", 0});
         TwoArraySamples(r, g, "w", Bytes<float>({1, 1}), Bytes<float>({1, 2}));
       }, TopologyVariance::Homogeneous},
      {"counts change", [](RawArchive& r, auto& g) { TwoArraySamples(r, g, "nVertices", Bytes<std::int32_t>({2}), Bytes<std::int32_t>({1, 1})); }, TopologyVariance::Heterogeneous},
  };
  for (const Case& c : cases) {
    const auto file = CurvesArchive(c.edit);
    const abc::ArchiveReader archive(file);
    EXPECT_EQ(CurvesReader(archive.Top().Child(0)).Variance(), c.variance) << c.what;
  }
}

// Speed is measured by the benchmark, not asserted here; this checks a large sample reads whole.
TEST(ReaderCurves, LargePositionsReadWhole) {
  // Four million points of three floats each, 12 bytes a point; every x and y stays zero.
  constexpr std::size_t kPoints = 4'000'000;
  std::string points(kPoints * 12, '\0');
  for (std::size_t i = 0; i < kPoints; ++i) {
    const float value = static_cast<float>(i);
    // Offset 8 within each point is its z, set to the point's index so that any reordering or
    // truncation shows.
    std::memcpy(points.data() + i * 12 + 8, &value, 4);
  }
  const auto file = CurvesArchive([&](RawArchive& r, auto& g) {
    Named(g, "P").group = ArraySamples(r, points);
    // All points form one curve, so the count equals kPoints.
    Named(g, "nVertices").group = ArraySamples(r, Bytes<std::int32_t>({static_cast<std::int32_t>(kPoints)}));
  });
  const abc::ArchiveReader archive(file);
  const CurvesReader curves(archive.Top().Child(0));
  const abc::CurvesSampleData sample = curves.ReadSample();
  ASSERT_EQ(sample.positions.size(), kPoints);
  // Checking the last point first makes sure the end of the buffer was read.
  EXPECT_EQ(sample.positions[kPoints - 1].z, static_cast<float>(kPoints - 1));
  EXPECT_EQ(sample.positions[0].z, 0.0f);
  std::size_t visited = 0;
  // Stops at the first point out of place, so visited is the length of the correct prefix and
  // names where it went wrong.
  for (const Imath::V3f point : sample.positions) {
    if (point.z != static_cast<float>(visited)) break;
    ++visited;
  }
  EXPECT_EQ(visited, kPoints) << "the iteration visits each stored point in order";
}

}  // namespace
