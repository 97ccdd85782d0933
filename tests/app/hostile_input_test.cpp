// The damaged-input contract through the built program: the hostile archives, and truncated
// and byte-flipped copies of the fixture archives (`read`) and export documents (`write`),
// end with status 0 or 2, one error line on failure, a complete output on success, no
// temporary file, and a planted destination left byte-identical. The offsets are a fixed,
// deterministic sample; the in-process reader and import tests cover every offset.

#include "abc_reader/archive_reader.h"
#include "app/test_support.h"
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::kRead;
using test_support::kWrite;
using test_support::ListDirectory;
using test_support::Operation;
using test_support::ReadFile;
using test_support::RunGroomIo;
using test_support::RunResult;
using test_support::TempDir;
using test_support::TestData;
using test_support::WriteFile;

constexpr std::string_view kErrorPrefix = "MIRAVEL_GROOM_IO_ERROR: ";
constexpr std::string_view kPlanted = "planted destination\n";
// A run that takes longer than this is a hang, even under the sanitizers.
constexpr std::chrono::seconds kRunTimeLimit{60};

// The damaged input's name in the run's folder.
constexpr const char* kInput = "in";

// The files of `folder` with `extension`, sorted by name.
std::vector<fs::path> FilesIn(const std::string& folder, std::string_view extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(TestData(folder))) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A fixed pseudo-random sequence (SplitMix64) seeded by the file name, so every run probes
// the same offsets and different files probe different ones.
class Offsets {
 public:
  explicit Offsets(std::string_view name) {
    for (const char c : name) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  // Precondition: limit > 0.
  std::size_t Below(std::size_t limit) { return static_cast<std::size_t>(Next() % limit); }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  std::uint64_t state_ = 0xcbf29ce484222325u;
};

struct Damaged {
  std::string label;
  std::string bytes;
};

// Sampled offsets per file. The sanitizers make each run of the program many times slower,
// so their builds take a smaller sample; the in-process tests cover every offset.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kTruncations = 1;
constexpr std::size_t kFlips = 1;
#else
constexpr std::size_t kTruncations = 4;
constexpr std::size_t kFlips = 6;
#endif
// Files above this size take one damaged copy of each kind.
constexpr std::size_t kLargeFileBytes = 64 * 1024;

// Prefixes of pseudo-random lengths, and copies with one pseudo-random byte flipped by a
// varying mask.
std::vector<Damaged> DamagedCopies(const fs::path& file) {
  const std::string original = ReadFile(file);
  const std::size_t size = original.size();
  const std::string name = file.filename().string();
  const bool large = size > kLargeFileBytes;
  Offsets offsets(name);
  std::vector<Damaged> copies;
  if (size == 0) return copies;

  std::set<std::size_t> lengths;
  for (std::size_t i = 0; i < (large ? 1 : kTruncations); ++i) lengths.insert(offsets.Below(size));
  for (const std::size_t length : lengths) {
    copies.push_back({name + " cut to " + std::to_string(length) + " bytes", original.substr(0, length)});
  }
  constexpr unsigned char kMasks[] = {0xff, 0x01, 0x80, 0x10, 0x7f};
  for (std::size_t i = 0; i < (large ? 1 : kFlips); ++i) {
    const std::size_t at = offsets.Below(size);
    const unsigned char mask = kMasks[i % std::size(kMasks)];
    std::string flipped = original;
    flipped[at] = static_cast<char>(static_cast<unsigned char>(flipped[at]) ^ mask);
    copies.push_back({name + " byte " + std::to_string(at) + " xor " + std::to_string(mask), std::move(flipped)});
  }
  return copies;
}

RunResult RunWithTimeLimit(const Operation& operation, const TempDir& dir) {
  return RunGroomIo({operation.word, kInput, operation.output}, dir.path(), kRunTimeLimit);
}

// The output of a successful run is whole: JSON text with an object root, or a finished
// archive whose top object holds the groom.
void ExpectCompleteOutput(const Operation& operation, const std::string& output) {
  if (std::string_view(operation.word) == "read") {
    EXPECT_TRUE(json::ParseJsonObject(output)) << "output is not a JSON object";
    return;
  }
  try {
    const abc::ArchiveReader archive(std::as_bytes(std::span(output.data(), output.size())));
    EXPECT_EQ(archive.Top().NumChildren(), 1u);
  } catch (const std::exception& error) {
    ADD_FAILURE() << "output archive does not open: " << error.what();
  }
}

// Runs `operation` on `input` alone in a fresh folder, with a file planted at the destination
// when `plant` is set, and checks the contract.
void ExpectContract(const Operation& operation, const Damaged& input, bool plant) {
  SCOPED_TRACE(std::string(operation.word) + " " + input.label + (plant ? " with a planted destination" : ""));
  TempDir dir;
  WriteFile(dir / kInput, input.bytes);
  if (plant) WriteFile(dir / operation.output, kPlanted);
  const RunResult result = RunWithTimeLimit(operation, dir);

  ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 2) << "exit status " << result.exit_status;
  const std::vector<std::string> inputs_only{kInput};
  const std::vector<std::string> with_output{kInput, operation.output};  // sorted: "in" < "out..."
  if (result.exit_status == 2) {
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with(kErrorPrefix)) << result.err;
    EXPECT_GT(result.err.size(), kErrorPrefix.size() + 1) << result.err;
    EXPECT_TRUE(result.err.ends_with('\n')) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(ListDirectory(dir.path()), plant ? with_output : inputs_only);
  } else {
    EXPECT_FALSE(plant) << "a run over a planted destination succeeded";
    EXPECT_EQ(result.out, "OK\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ListDirectory(dir.path()), with_output);
    if (!plant) ExpectCompleteOutput(operation, ReadFile(dir / operation.output));
  }
  if (plant) {
    EXPECT_EQ(result.err, test_support::ErrorLine("Destination exists; choose a new filename"));
    EXPECT_EQ(ReadFile(dir / operation.output), kPlanted);
  }
  EXPECT_EQ(ReadFile(dir / kInput), input.bytes);
}

// Every damaged copy of every file; the first copy of every fourth file also with a planted
// destination.
void ExpectContractForCopies(const Operation& operation, const std::vector<fs::path>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::vector<Damaged> copies = DamagedCopies(files[i]);
    ASSERT_FALSE(copies.empty()) << files[i];
    if (i % 4 == 0) ExpectContract(operation, copies.front(), true);
    for (const Damaged& copy : copies) ExpectContract(operation, copy, false);
  }
}

TEST(HostileInput, HostileArchives) {
  const std::vector<fs::path> files = FilesIn("hostile", ".abc");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Damaged input{files[i].filename().string(), ReadFile(files[i])};
    if (i % 4 == 0) ExpectContract(kRead, input, true);
    ExpectContract(kRead, input, false);
  }
}

TEST(HostileInput, DamagedExportArchives) { ExpectContractForCopies(kRead, FilesIn("export", ".abc")); }

TEST(HostileInput, DamagedImportArchives) { ExpectContractForCopies(kRead, FilesIn("import", ".abc")); }

TEST(HostileInput, DamagedExportDocuments) { ExpectContractForCopies(kWrite, FilesIn("export", ".json")); }

}  // namespace

// A name taken from the input is part of some messages; a line break in it must not split
// the error line.
TEST(HostileInput, LineBreaksInNamesStayInTheErrorLine) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"attribute_name_line_feed.abc", "Unsupported groom attribute type: groom_\\n"},
      {"attribute_name_carriage_return.abc", "Unsupported groom attribute type: groom_\\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    WriteFile(dir / kInput, ReadFile(TestData("regressions") / c.file));
    const RunResult result = RunWithTimeLimit(kRead, dir);
    test_support::ExpectFailure(result, c.message);
    EXPECT_EQ(ListDirectory(dir.path()), std::vector<std::string>{kInput});
  }
}
