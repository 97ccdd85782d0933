// Accepting a curve node: the checks in their order, and the point limit over all nodes.

#include "abc_import/curve_geometry.h"
#include "abc_import/import_groom.h"

#include "archive_builder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::AddCurves;
using import_test::AddRawCurves;
using import_test::AsBytes;
using import_test::BuildArchive;
using import_test::RawCurves;

TEST(CurveAcceptance, TheKindIsCheckedBeforeThePointsAndCounts) {
  struct AcceptanceCase {
    const char* label;
    RawCurves raw;
    const char* expected;
  };
  const std::vector<AcceptanceCase> cases = {
      {"complete", {}, "imported"},
      {"no positions", {.positions = false}, "Missing Alembic positions/counts"},
      {"no vertex counts", {.counts = false}, "Missing Alembic positions/counts"},
      {"neither, and cubic", {.positions = false, .counts = false, .type = 0},
       "Only nonperiodic linear strand curves are supported"},
      {"linear but periodic", {.wrap = 1}, "Only nonperiodic linear strand curves are supported"},
      {"variable order", {.type = 2}, "Only nonperiodic linear strand curves are supported"},
  };
  for (const AcceptanceCase& acceptance : cases) {
    SCOPED_TRACE(acceptance.label);
    const std::string bytes =
        BuildArchive([&](abc::ObjectWriter top) { AddRawCurves(top, "c", acceptance.raw); });
    std::string outcome = "imported";
    try {
      ImportAlembicGroomFromBytes(AsBytes(bytes));
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, acceptance.expected);
  }
}

// The limit counts the points of every earlier node and is tested before any point of the
// node is appended. The earlier nodes are stood in for by a filled accumulator.
TEST(CurveAcceptance, PointLimitCountsEveryNode) {
  const std::string bytes = BuildArchive([](abc::ObjectWriter top) { AddCurves(top, "c"); });
  const abc::ArchiveReader archive(AsBytes(bytes));
  std::vector<CurveNode> nodes;
  CollectCurveNodes(archive.Top(), Imath::M44d(), nodes, MaxWalkVisits(bytes.size()));
  ASSERT_EQ(nodes.size(), 1u);

  CurveGeometry geometry;
  geometry.point_count = groom::kMaxGroomPoints - 2;

  const NodeCounts accepted = AppendCurveGeometry(nodes[0], geometry);
  EXPECT_EQ(accepted.points, 2u);
  EXPECT_EQ(geometry.point_count, groom::kMaxGroomPoints);
  try {
    AppendCurveGeometry(nodes[0], geometry);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Too many groom points");
  }
  EXPECT_EQ(geometry.point_count, groom::kMaxGroomPoints);
  EXPECT_EQ(geometry.point_runs.size(), 1u);
  EXPECT_EQ(geometry.counts.size(), 1u);
}

}  // namespace
}  // namespace abc_import
