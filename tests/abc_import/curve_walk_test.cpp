// The hierarchy walk over instancing and depth: bounded by the file, never by the call stack.

#include "abc_import/curve_walk.h"
#include "abc_import/import_groom.h"

#include "archive_builder.h"
#include "json_test_util.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

using import_test::AddCurves;
using import_test::AddInstance;
using import_test::AsBytes;
using import_test::BuildArchive;

std::string ImportMessage(const std::string& bytes) {
  return test_support::MessageOf([&] { ImportAlembicGroomFromBytes(AsBytes(bytes)); });
}

std::size_t CollectedNodes(const std::string& bytes) {
  const abc::ArchiveReader archive(AsBytes(bytes));
  std::vector<CurveNode> nodes;
  CollectCurveNodes(archive.Top(), Imath::M44d(), nodes, MaxWalkVisits(bytes.size()));
  return nodes.size();
}

TEST(CurveWalk, InstancesAreReadOncePerPlace) {
  const std::string bytes = BuildArchive([](abc::ObjectWriter top) {
    AddCurves(top, "c");
    const abc::ObjectWriter group = abc::CreateObject(top, "group");
    for (int i = 0; i < 50; ++i) AddInstance(group, "i" + std::to_string(i), "/c");
    abc::Close(group);
  });
  EXPECT_EQ(CollectedNodes(bytes), 51u);
}

// Each level instances the level below twice: the places double with every level while the
// file grows by a few objects.
TEST(CurveWalk, NestedInstancingBeyondTheFileIsADamagedArchive) {
  const std::string bytes = BuildArchive([](abc::ObjectWriter top) {
    AddCurves(top, "l0");
    for (int level = 1; level <= 40; ++level) {
      const abc::ObjectWriter object = abc::CreateObject(top, "l" + std::to_string(level));
      const std::string below = "/l" + std::to_string(level - 1);
      AddInstance(object, "a", below);
      AddInstance(object, "b", below);
      abc::Close(object);
    }
  });
  EXPECT_EQ(ImportMessage(bytes), "Damaged Alembic archive");
}

TEST(CurveWalk, AnInstanceOfItsOwnAncestorEndsWithOneLine) {
  const std::string bytes = BuildArchive([](abc::ObjectWriter top) {
    AddCurves(top, "c");
    const abc::ObjectWriter loop = abc::CreateObject(top, "x");
    AddInstance(loop, "again", "/x");
    abc::Close(loop);
  });
  const std::string message = ImportMessage(bytes);
  EXPECT_NE(message, "");
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// A curves object 900 levels down, near the deepest nesting the reader follows, is found.
TEST(CurveWalk, CurvesNearTheDepthLimitAreImported) {
  constexpr int kDepth = 900;
  const std::string bytes = BuildArchive([](abc::ObjectWriter top) {
    std::vector<abc::ObjectWriter> chain = {top};
    for (int depth = 0; depth < kDepth; ++depth) chain.push_back(abc::CreateObject(chain.back(), "n"));
    AddCurves(chain.back(), "c", 3);
    for (std::size_t i = chain.size() - 1; i > 0; --i) abc::Close(chain[i]);
  });
  const groom::Groom groom = ImportAlembicGroomFromBytes(AsBytes(bytes));
  EXPECT_EQ(import_test::MemberText(groom, "strand_count"), "3");
}

}  // namespace
}  // namespace abc_import
