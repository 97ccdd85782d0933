// The curves schema writer: the reference archive of one curves object, the computed self
// bounds, where the two attribute compounds go, and the flags the finish order produces.

#include "abc_writer/curves_writer.h"
#include "abc_writer/node_creation.h"
#include "abc_writer/property_writers.h"

#include "abc_writer/test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace writer_test;
using Imath::V3f;

// Tests drive a CurvesWriter into an in-memory archive, then read the written bytes back through
// the test-support helpers (Root, Group, Data, InfoOf) to check the layout. Sample builds a curves
// sample from positions and per-curve vertex counts, and every test that writes geometry uses it.
// Each test sets the sample, may request the two attribute compounds and write into them, then
// closes the curves writer before the archive and only then reads out.str(). One test compares the
// result byte for byte with a reference file; the others check the stored bounds, compound order,
// header info bits and name rules.
abc::CurvesSample Sample(const std::vector<V3f>& points, const std::vector<std::int32_t>& counts) {
  abc::CurvesSample sample;
  sample.positions = points;
  sample.vertex_counts = counts;
  return sample;
}

// One curve of two points, an arbGeomParams compound that stays empty, and two user properties;
// the byte comparison covers all of them, their order included.
TEST(WriterCurvesTest, ExampleBMatchesReference) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CurvesWriter curves(archive.Top(), "Example");
  const std::vector<V3f> points = {V3f(0, 0, 0), V3f(0, 0, 1)};
  const std::vector<std::int32_t> counts = {2};
  curves.Set(Sample(points, counts));
  // Only requesting the compound is enough to add it to ".geom", even though nothing is written
  // into it.
  curves.ArbGeomParams();
  const abc::CompoundWriter user = curves.UserProperties();
  // As in the reference program, both user properties stay open until the end of its scope.
  const abc::PropertyWriter major = abc::CreateScalarProperty(user, "groom_version_major", {abc::Pod::Int16, 1});
  const std::int16_t one = 1;
  abc::SetSample(major, Bytes(one), 1);
  const abc::PropertyWriter note = abc::CreateScalarProperty(user, "note", {abc::Pod::String, 1});
  const std::vector<std::string> hello = {"hello"};
  abc::SetSample(note, hello);
  // Closing in reverse of creation order, which is the order destructors at the end of a scope
  // would use.
  abc::Close(note);
  abc::Close(major);
  curves.Close();
  archive.Close();
  ExpectSameArchive(out.str(), "alembic-examples/example_b_curves.abc");
}

// /ABC -> object -> its compound -> ".geom": the children of the ".geom" group.
std::vector<std::uint64_t> GeomChildren(const std::string& file) {
  // at() throws std::out_of_range if a level has too few children, so a layout change fails the
  // test instead of reading past the end.
  const std::vector<std::uint64_t> object = Group(file, Group(file, Root(file).at(2)).at(1));
  return Group(file, Group(file, object.at(0)).at(0));
}

// Writes all points as one curve and returns the six doubles stored in the first ".geom" child,
// min x, y, z followed by max x, y, z. The "no points" case shows min starts at DBL_MAX and max at
// -DBL_MAX.
std::vector<double> StoredBounds(const std::vector<V3f>& points) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CurvesWriter curves(archive.Top(), "curves");
  // The single count equals the number of points, so an empty list writes one curve of zero
  // vertices.
  const std::vector<std::int32_t> counts = {static_cast<std::int32_t>(points.size())};
  curves.Set(Sample(points, counts));
  curves.Close();
  archive.Close();
  const std::string file = out.str();
  const std::string block = Data(file, Group(file, GeomChildren(file).at(0)).at(0));
  std::vector<double> bounds(6);
  // The block is a 16-byte prefix followed by 48 bytes of doubles. The copy runs only on an exact
  // size match, so a wrong size returns zeros and fails here rather than overrunning the buffer.
  EXPECT_EQ(block.size(), 16 + sizeof(double) * bounds.size());
  if (block.size() == 16 + sizeof(double) * bounds.size()) std::memcpy(bounds.data(), block.data() + 16, 48);
  return bounds;
}

// The expected values are the float inputs widened exactly to double, not the decimal literals:
// 0.1f is stored as 0.10000000149011612. Comparisons skip NaN, so an all-NaN axis keeps its start
// values. +inf raises only the max and -inf lowers only the min, because inf is never below
// DBL_MAX.
TEST(WriterCurvesTest, SelfBoundsWidenPointsAndSkipNan) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* label;
    std::vector<V3f> points;
    std::vector<double> bounds;
  } cases[] = {
      {"widened floats",
       {V3f(0.1f, 0.2f, 0.3f), V3f(-0.5f, 1e-7f, 3.4e38f)},
       {-0.5, 1.0000000116860974e-07, 0.30000001192092896, 0.10000000149011612, 0.20000000298023224,
        3.3999999521443642e+38}},
      {"axis of only NaN", {V3f(nan, 1, 2), V3f(nan, 3, 4)}, {DBL_MAX, 1, 2, -DBL_MAX, 3, 4}},
      {"infinities pass only the other way",
       {V3f(inf, -inf, 0), V3f(inf, -inf, 1)},
       {DBL_MAX, -HUGE_VAL, 0, HUGE_VAL, -DBL_MAX, 1}},
      {"no points", {}, {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(StoredBounds(c.points), c.bounds);
  }
}

// Only a strictly smaller or larger value replaces the bound. On x, -0 comes first and 0 compares
// equal, so min and max both keep -0. On y, min is the +0 of the first point. On z, NaN is
// skipped, leaving 0.
TEST(WriterCurvesTest, SelfBoundsKeepTheFirstOfEqualZeros) {
  const std::vector<double> bounds =
      StoredBounds({V3f(-0.0f, 0, 0), V3f(0, 1, std::numeric_limits<float>::quiet_NaN())});
  // EXPECT_EQ treats -0 and 0 as equal, so the sign bits need their own checks.
  EXPECT_EQ(bounds, (std::vector<double>{0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(std::signbit(bounds[0]));
  EXPECT_TRUE(std::signbit(bounds[3]));
  EXPECT_FALSE(std::signbit(bounds[1]));
}

// The compounds are appended to ".geom" when first requested, in request order; asking again
// returns the same compound.
TEST(WriterCurvesTest, AttributeCompoundsAreAppendedOnFirstRequest) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CurvesWriter curves(archive.Top(), "curves");
  const abc::CompoundWriter user = curves.UserProperties();
  const abc::CompoundWriter arb = curves.ArbGeomParams();
  // A repeated request must return the very same node, not append a second compound.
  EXPECT_EQ(curves.UserProperties().Node(), user.Node());
  EXPECT_EQ(curves.ArbGeomParams().Node(), arb.Node());
  const std::vector<V3f> points = {V3f(0, 0, 0), V3f(1, 1, 1)};
  const std::vector<std::int32_t> counts = {2};
  curves.Set(Sample(points, counts));
  // A curves object takes a single sample; a second Set throws.
  EXPECT_THROW(curves.Set(Sample(points, counts)), std::runtime_error);
  curves.Close();
  archive.Close();

  const std::string file = out.str();
  const std::vector<std::uint64_t> geom = GeomChildren(file);
  ASSERT_EQ(geom.size(), 7u);
  // The last child of ".geom" holds the property headers, so where each name is found gives the
  // order of the properties.
  const std::string headers = Data(file, geom.back());
  const std::size_t user_at = headers.find(".userProperties");
  const std::size_t arb_at = headers.find(".arbGeomParams");
  EXPECT_LT(headers.find("curveBasisAndType"), user_at);
  // User properties were requested first here and so come before arbGeomParams.
  EXPECT_LT(user_at, arb_at);
}

// A one-element int32 attribute shares the block of "curveBasisAndType" (01 00 00 00, written
// as four bytes) and is then not homogeneous, unless "nVertices" {1} wrote that block first.
TEST(WriterCurvesTest, OneElementInt32AttributeFollowsTheFirstWriterOfItsBlock) {
  const struct {
    std::int32_t strand_points;
    std::uint32_t info;
  } cases[] = {{2, 0x1863}, {1, 0x1c63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strand_points);
    std::ostringstream out;
    abc::ArchiveWriter archive(out, {});
    abc::CurvesWriter curves(archive.Top(), "curves");
    // strand_points zero points make one curve, so the case of 1 writes nVertices as {1}, the same
    // bytes as the attribute.
    const std::vector<V3f> points(c.strand_points, V3f(0, 0, 0));
    const std::vector<std::int32_t> counts = {c.strand_points};
    curves.Set(Sample(points, counts));
    const std::vector<std::int32_t> one = {1};
    // The same one-element value goes to both compounds under different scopes; both must get the
    // same info bits.
    abc::WriteGeomParam(curves.ArbGeomParams(), "groom_strand_id", abc::GeometryScope::Uniform, std::span(one));
    abc::WriteGeomParam(curves.UserProperties(), "groom_group_id", abc::GeometryScope::Constant, std::span(one));
    curves.Close();
    archive.Close();
    // Only the low 20 bits of the header info are compared.
    EXPECT_EQ(InfoOf(out.str(), "groom_strand_id") & 0xfffff, c.info);
    EXPECT_EQ(InfoOf(out.str(), "groom_group_id") & 0xfffff, c.info);
  }
}

TEST(WriterCurvesTest, ObjectNameMustBeNewUnderItsParent) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CurvesWriter curves(archive.Top(), "curves");
  // Both a name already used under the same parent and a name containing '/' are rejected while
  // the first writer is still open.
  EXPECT_THROW(abc::CurvesWriter(archive.Top(), "curves"), std::runtime_error);
  EXPECT_THROW(abc::CurvesWriter(archive.Top(), "a/b"), std::runtime_error);
}

}  // namespace
