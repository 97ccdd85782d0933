// Damaged archives end in an ordinary exception or a successful read, never in a crash, a
// hang or an unbounded allocation: the damaged archives collected from fuzzers, and
// truncated and byte-patched copies of the example archives.

#include "abc_reader/archive_reader.h"
#include "abc_reader/curves_reader.h"
#include "abc_reader/geom_param_reader.h"
#include "abc_reader/reader_errors.h"
#include "abc_reader/schema_match.h"
#include "abc_reader/xform_reader.h"
#include "abc_reader_internal/archive_reader_state.h"
#include "ogawa/resource_bounds.h"

#include "abc_reader/raw_archive.h"
#include "abc_reader/test_support.h"
#include "support/damaged_copies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using reader_test::LoadFixture;

constexpr abc::TypedTraits kAllTraits[] = {abc::kV2fTraits,   abc::kV3fTraits,    abc::kV3iTraits,
                                           abc::kInt32Traits, abc::kInt16Traits,  abc::kFloat32Traits,
                                           abc::kFloat64Traits, abc::kStringTraits};

// One of the reader's own error texts, alone or followed by a name.
bool IsReaderMessage(std::string_view message) {
  for (const std::string_view text : {abc::kDamagedArchive, abc::kNotOgawaArchive, abc::kUnsupportedFileVersion,
                                      abc::kUnsupportedLibraryVersion, abc::kHierarchyTooDeep,
                                      abc::kWorkLimitExceeded}) {
    if (message == text) return true;
  }
  for (const std::string_view prefix : {abc::kMissingProperty, abc::kPropertyTypeMismatch,
                                        abc::kPropertyWithoutSamples}) {
    if (message.starts_with(prefix) && message.size() > prefix.size()) return true;
  }
  return false;
}

// Reads a curves object the way the import does; errors propagate.
void ReadCurves(const abc::ObjectReader& object) {
  const abc::CurvesReader curves(object);
  (void)curves.Variance();
  (void)curves.ReadKind();
  for (const Imath::V3f point : curves.ReadSample().positions) (void)point;
  if (curves.HasWidths()) (void)curves.ReadWidths();
  for (const abc::CompoundReader& compound : {curves.ArbGeomParams(), curves.UserProperties()}) {
    for (std::size_t i = 0; i < compound.NumProperties(); ++i) {
      for (const abc::TypedTraits& traits : kAllTraits) {
        if (abc::GeomParamMatches(compound.Header(i), traits)) {
          (void)abc::ReadExpandedGeomParam(compound, compound.Header(i).name, traits);
        }
      }
    }
  }
}

// The generic walk, then the schema readers on every object that claims a schema.
// Returns whether everything read without error. However the read ends, it has spent no more
// than the archive's work budget, and every object and sample the walk reached was paid for
// from that budget, so the walk is bounded by the file's size.
bool ReadWholeArchive(std::span<const std::byte> bytes) {
  std::optional<abc::ArchiveReader> archive;
  const abc::detail::ArchiveState* state = nullptr;
  reader_test::WalkCounts counts;
  bool whole = false;
  try {
    archive.emplace(bytes);
    state = &abc::detail::StateAccess::Of(archive->Top().Properties());
    reader_test::WalkEverything(*archive, counts);
    for (const abc::ObjectReader& object : reader_test::ObjectsInWalkOrder(*archive)) {
      if (abc::IsXformObject(object.Metadata())) (void)abc::ReadXformSample(object);
      if (abc::IsCurvesObject(object.Metadata())) ReadCurves(object);
    }
    whole = true;
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(IsReaderMessage(error.what())) << error.what();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "not a reader error: " << error.what();
  }
  if (state != nullptr) {
    // A charge past the end of the budget would wrap the unsigned balance above the budget.
    const std::uint64_t budget = ogawa::WorkBudget(bytes.size());
    EXPECT_LE(state->work_left, budget);
    if (state->work_left <= budget) {
      EXPECT_LE(counts.objects + counts.samples, budget - state->work_left);
    }
  }
  return whole;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MIRAVEL_TEST_DATA) + "/" + folder)) {
    if (entry.path().extension() == ".abc") names.push_back(folder + "/" + entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ExampleArchives() { return FilesIn("alembic-examples"); }

// The damaged archives end in a reader error or a read within their work budget.
TEST(ReaderHostile, DamagedArchivesEndWithinTheirWorkBudget) {
  const std::vector<std::string> names = FilesIn("hostile");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ReadWholeArchive(LoadFixture(name));
  }
}

// Shared groups multiply the paths of a small file: the walk runs out of work and stops
// with the balance at zero, never below it.
TEST(ReaderHostile, AWalkThatRunsOutOfWorkStopsAtItsBudget) {
  reader_test::RawArchive raw;
  std::uint64_t level = reader_test::Object(raw, 0, {});
  for (int i = 0; i < 60; ++i) level = reader_test::Object(raw, 0, {{"l", "", level}, {"r", "", level}});
  const std::uint64_t top = reader_test::Object(raw, 0, {{"root", "", level}});
  EXPECT_FALSE(ReadWholeArchive(raw.Finish(top)));
}

TEST(ReaderHostile, WellFormedArchivesReadCompletely) {
  std::vector<std::string> names = ExampleArchives();
  for (const std::string& name : FilesIn("export")) names.push_back(name);
  for (const std::string& name : FilesIn("import")) names.push_back(name);
  for (const std::string& name : names) {
    if (name.find("large_groom") != std::string::npos) continue;
    const auto bytes = LoadFixture(name);
    EXPECT_TRUE(ReadWholeArchive(bytes)) << name;
  }
}

TEST(ReaderHostile, TruncatedExamples) {
  for (const std::string& name : ExampleArchives()) {
    test_support::ForEachTruncation(LoadFixture(name), [&](const std::vector<std::byte>& bytes, std::size_t length) {
      // Every block lies before the end, so a shorter file can never be read whole.
      EXPECT_FALSE(ReadWholeArchive(bytes)) << name << " cut at " << length;
    });
  }
}

// Each byte set to a few telling values, and with one bit flipped.
using ByteEdit = std::byte (*)(std::byte);
constexpr ByteEdit kByteEdits[] = {
    [](std::byte) { return std::byte{0x00}; }, [](std::byte) { return std::byte{0x01}; },
    [](std::byte) { return std::byte{0x7f}; }, [](std::byte) { return std::byte{0x80}; },
    [](std::byte) { return std::byte{0xff}; }, [](std::byte b) { return b ^ std::byte{0x10}; },
};

TEST(ReaderHostile, BytePatchedExamples) {
  for (const std::string& name : ExampleArchives()) {
    test_support::ForEachByteEdit(LoadFixture(name), kByteEdits,
                                  [](const std::vector<std::byte>& bytes, std::size_t) { ReadWholeArchive(bytes); });
  }
}

}  // namespace
