// The one-sample typed properties: a whole export fixture rebuilt from them in the export's
// event order, and the metadata each geometry parameter carries.

#include "abc_writer/curves_writer.h"
#include "abc_writer/node_creation.h"
#include "abc_writer/property_writers.h"

#include "abc_writer/test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace writer_test;
using abc::GeometryScope;

// The export fixture "kinds_groom": every attribute kind, vertex and constant scope.
TEST(WriterPropertyTest, KindsGroomFixtureMatchesReference) {
  // Builds the "kinds_groom" export fixture call by call. The archive is compared byte for byte,
  // apart from the version text, so the order of these calls has to match the export's event
  // order.
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CurvesWriter curves(archive.Top(), "MiravelGroom");
  // One strand of two points gives one curve whose vertex count is 2, so the vertex-scoped width
  // below needs exactly two values.
  const std::vector<Imath::V3f> points = {Imath::V3f(0, 0, 0), Imath::V3f(0, 0, 1)};
  const std::vector<std::int32_t> counts = {2};
  abc::CurvesSample sample;
  sample.positions = points;
  sample.vertex_counts = counts;
  curves.Set(sample);

  const abc::CompoundWriter arb = curves.ArbGeomParams();
  // A vertex-scoped parameter in the arbitrary geometry parameters, with one value per point (0.2
  // for the root and 0.1 for the tip).
  abc::WriteGeomParam(arb, "groom_width", GeometryScope::Vertex, std::span<const float>({0.2f, 0.1f}));

  // The user properties are a separate compound, so "groom_width" can appear here again as a
  // constant without clashing with the arbitrary parameter above.
  const abc::CompoundWriter user = curves.UserProperties();
  // Every user parameter written below is constant-scoped, so each one holds a single value.
  const GeometryScope con = GeometryScope::Constant;
  abc::WriteGeomParam(user, "groom_width", con, std::span<const float>({0.5f}));
  abc::WriteGeomParam(user, "groom_group_id", con, std::span<const std::int32_t>({3}));
  const std::vector<std::string> note = {"hello groom"};
  // Deducing the span from the const vector gives a span of const strings, which selects the
  // string overload.
  abc::WriteGeomParam(user, "groom_note", con, std::span(note));
  abc::WriteGeomParam(user, "groom_root_uv", con, std::span<const Imath::V2f>({Imath::V2f(0.5f, 0.25f)}));
  abc::WriteGeomParam(user, "groom_color", con, std::span<const Imath::V3f>({Imath::V3f(1, 0.5f, 0)}));
  abc::WriteGeomParam(user, "groom_closest_guides", con, std::span<const Imath::V3i>({Imath::V3i(1, 2, 3)}));
  abc::WriteGeomParam(user, "groom_guide", con, std::span<const std::int32_t>({0}));
  // These are scalar properties rather than geometry parameters. The explicit int16_t picks the
  // short overload instead of int.
  abc::WriteScalarProperty(user, "groom_version_major", std::int16_t{1});
  abc::WriteScalarProperty(user, "groom_version_minor", std::int16_t{5});
  abc::WriteScalarProperty(user, "groom_tool", "Orbeck Miravel Groom IO 0.2");
  abc::WriteScalarProperty(user, "miravel_tool", "Orbeck Miravel Groom IO 0.2");
  // The metadata JSON is split into two adjacent raw literals that the compiler joins into one
  // text.
  abc::WriteScalarProperty(user, "miravel_metadata",
                           R"({"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","miravel_generated_groom_attributes":)"
                           R"(["groom_version_major","groom_version_minor","groom_tool"]})");
  // The curves object is closed before the archive, and the archive is closed before the stream is
  // read, so the compared bytes are the finished file.
  curves.Close();
  archive.Close();
  ExpectSameArchive(out.str(), "export/kinds_groom.abc");
}

// Each overload's data type and metadata, read back from the header and the metadata table.
TEST(WriterPropertyTest, GeomParamsCarryTheirTypedMetadata) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  // A fresh object's property compound, used only to hold one parameter of each overload.
  const abc::CompoundWriter props = abc::Properties(abc::CreateObject(archive.Top(), "obj"));
  const std::vector<std::string> texts = {"a", "b"};
  abc::WriteGeomParam(props, "f", GeometryScope::Uniform, std::span<const float>({1.0f}));
  abc::WriteGeomParam(props, "i", GeometryScope::Vertex, std::span<const std::int32_t>({1, 2}));
  abc::WriteGeomParam(props, "s", GeometryScope::Constant, std::span(texts));
  abc::WriteGeomParam(props, "uv", GeometryScope::Facevarying, std::span<const Imath::V2f>({Imath::V2f(1, 2)}));
  abc::WriteGeomParam(props, "v", GeometryScope::Varying, std::span<const Imath::V3f>({Imath::V3f(1, 2, 3)}));
  // Unknown scope writes no geoScope entry at all; its metadata text in the table below has no
  // geoScope field.
  abc::WriteGeomParam(props, "n", GeometryScope::Unknown, std::span<const Imath::V3i>({Imath::V3i(1, 2, 3)}));
  // The two scalar properties contribute no text to the metadata table, which holds only the six
  // geometry parameter texts, in write order.
  abc::WriteScalarProperty(props, "short", std::int16_t{-2});
  abc::WriteScalarProperty(props, "text", "x");
  archive.Close();

  const std::string file = out.str();
  const struct {
    const char* name;
    std::uint32_t info;  // with the metadata index
  } headers[] = {
      {"f", 0x00101ca3}, {"i", 0x00201c62}, {"s", 0x00301cc2}, {"uv", 0x004028a3},
      {"v", 0x005038a3}, {"n", 0x00603863}, {"short", 0x00001c41}, {"text", 0x00001cc1},
  };
  // InfoOf finds each header by its one-sample count, name length and name, then reads the four
  // bytes before them. Streaming the name labels the failing property.
  for (const auto& header : headers) EXPECT_EQ(InfoOf(file, header.name), header.info) << header.name;

  // Reads the payload of the root group's child at index 5 and compares it with the expected
  // metadata table.
  const std::string table = Data(file, Root(file).at(5));
  const char* const texts_in_order[] = {
      "arrayExtent=1;geoScope=uni;isGeomParam=true;podExtent=1;podName=float32_t",
      "arrayExtent=1;geoScope=vtx;isGeomParam=true;podExtent=1;podName=int32_t",
      "arrayExtent=1;geoScope=con;isGeomParam=true;podExtent=1;podName=string",
      "arrayExtent=1;geoScope=fvr;interpretation=vector;isGeomParam=true;podExtent=2;podName=float32_t",
      "arrayExtent=1;geoScope=var;interpretation=vector;isGeomParam=true;podExtent=3;podName=float32_t",
      "arrayExtent=1;interpretation=vector;isGeomParam=true;podExtent=3;podName=int32_t",
  };
  std::string expected;
  // Each text is preceded by one length byte. The first text, for example, is 73 characters long,
  // so it starts with byte 73. A text longer than 255 characters would wrap in the char cast.
  for (std::string_view text : texts_in_order) expected += static_cast<char>(text.size()) + std::string(text);
  EXPECT_EQ(table, expected);
}

}  // namespace
