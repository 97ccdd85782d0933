// Grooms to and from JSON files: loading (admission, the strict grammar, the block reading),
// the `write` sequence's verdict on what loading gives, and saving through a staged output.

#include "conversion/read_groom.h"
#include "conversion/write_groom.h"

#include "support/json_text.h"
#include "json/json_text.h"
#include "json/large_document.h"
#include "support/files.h"
#include "support/message_of.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace conversion {
namespace {

using test_support::CompactText;
using json_test::LargeGroom;
using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using Names = std::vector<std::string>;

constexpr const char* kMalformed = "Malformed groom JSON";

// "" when the file loads as a groom, kMalformed when its text is none, or loading's message.
std::string LoadMessage(const std::filesystem::path& path) {
  return test_support::MessageOf([&] {
    if (!LoadGroomJson(path)) throw std::runtime_error(kMalformed);
  });
}

// The groom in the file at `path`; the test fails when there is none.
groom::Groom Load(const std::filesystem::path& path) {
  std::optional<groom::Groom> groom = LoadGroomJson(path);
  EXPECT_TRUE(groom) << path;
  return groom ? std::move(*groom) : groom::Groom{};
}

TEST(LoadGroomJson, CorpusVerdicts) {
  const std::filesystem::path corpus = std::filesystem::path(MIRAVEL_TEST_DATA) / "json-test-suite";
  std::ifstream expected(corpus / "expected.tsv");
  ASSERT_TRUE(expected.good());
  std::string line;
  int files = 0;
  while (std::getline(expected, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab);
    const std::string verdict = line.substr(tab + 1);
    ASSERT_TRUE(verdict == "accept" || verdict == "reject") << line;
    EXPECT_EQ(LoadMessage(corpus / name), verdict == "accept" ? "" : kMalformed) << name;
    ++files;
  }
  EXPECT_EQ(files, 318);
}

TEST(LoadGroomJson, AdmissionMessages) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  for (const std::filesystem::path& path : {dir / "absent.json", dir / "folder", std::filesystem::path()}) {
    EXPECT_EQ(LoadMessage(path), "Missing JSON or file exceeds 1 GiB") << path;
  }
}

TEST(LoadGroomJson, TextEdgesFromFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"empty file", "", false},
      {"whitespace only", " \t\r\n", false},
      {"root array", "[]", false},
      {"root string", R"("x")", false},
      {"root number", "1", false},
      {"root null", "null", false},
      {"byte-order mark", "\xEF\xBB\xBF{}", false},
      {"two roots", "{}{}", false},
      {"trailing whitespace", "{} \n\t\r", true},
      {"NUL then anything", std::string("{}\0{]garbage\xff", 14), true},
      {"NUL then anything after whitespace", std::string("{} \0x", 5), true},
      {"NUL before the root", std::string("\0{}", 3), false},
      {"NUL inside the root", std::string("{\0}", 3), false},
      {"NUL inside a column", std::string("{\"positions\":[[1,2]\0,[3,4]]}", 28), false},
      {"raw NUL inside a string", std::string("{\"a\0\":1}", 8), false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "in.json", c.bytes);
    EXPECT_EQ(LoadMessage(dir / "in.json"), c.accepted ? "" : kMalformed) << c.what;
  }
}

// Larger than the block the loader reads at a time, so texts built from it cross block boundaries.
constexpr std::size_t kSeveralInputBlocks = std::size_t{3} << 20;

// A large groom whose strings, numbers, columns and nesting cross block boundaries reads as
// the same text held in memory does.
TEST(LoadGroomJson, TextsLargerThanABlock) {
  std::string text = R"({"values":[)";
  for (std::size_t i = 0; text.size() < kSeveralInputBlocks; ++i) {
    text += (i ? "," : "") + std::string(R"({"name":"strand \"quoted\" )") + std::to_string(i) + R"(","xyz":[)" +
            std::to_string(i) + ".125,-" + std::to_string(i) + "e-3,1.5]}";
  }
  text += R"(],"positions":[)";
  for (std::size_t i = 0; text.size() < 2 * kSeveralInputBlocks; ++i) {
    text += (i ? ",[" : "[") + std::to_string(i) + ".125,-" + std::to_string(i) + "e-3,1.5]";
  }
  text += "]}";
  const std::optional<groom::Groom> expected = json::ParseGroomJson(text);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(std::holds_alternative<groom::Column>(expected->members[1].value.data));

  TempDir dir;
  WriteFile(dir / "in.json", text);
  const groom::Groom loaded = Load(dir / "in.json");
  ASSERT_EQ(loaded.members.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<groom::Column>(loaded.members[1].value.data));
  EXPECT_TRUE(CompactText(loaded.members) == CompactText(expected->members));

  // A NUL far into the file ends the text; what follows it is never parsed. (Windows reads a
  // name "nul.json" as its null device.)
  WriteFile(dir / "nul_inside.json", text + std::string(1, '\0') + std::string(kSeveralInputBlocks, '['));
  EXPECT_TRUE(CompactText(Load(dir / "nul_inside.json").members) == CompactText(expected->members));

  // The nesting limit holds across blocks.
  std::string deep = std::string(kSeveralInputBlocks, ' ') + "{\"a\":" + std::string(json::kMaxJsonNesting, '[');
  WriteFile(dir / "deep.json", deep + std::string(json::kMaxJsonNesting, ']') + "}");
  EXPECT_EQ(LoadMessage(dir / "deep.json"), kMalformed);
}

// The `write` sequence: the source's verdict first, then the export.
TEST(WriteGroom, MalformedSourceThenTheExport) {
  TempDir dir;
  const std::filesystem::path out = dir / "out.abc";
  const auto write = [&](const GroomSource& source) {
    return test_support::MessageOf([&] { WriteGroom(source, out); });
  };
  EXPECT_EQ(write([] { return std::nullopt; }), kMalformed);
  EXPECT_EQ(write([]() -> std::optional<groom::Groom> { throw std::runtime_error("Cannot open JSON input"); }),
            "Cannot open JSON input");
  EXPECT_EQ(write([] { return groom::Groom{}; }), "Missing positions");
  EXPECT_EQ(ListDirectory(dir.path()), Names{});
  const std::string groom = R"({"positions":[[0,0,0],[0,0,1]],"counts":[2],)"
                            R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})";
  EXPECT_EQ(write([&] { return json::ParseGroomJson(groom); }), "");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.abc"});
}

std::string SaveMessage(const groom::Groom& groom, const std::filesystem::path& path) {
  return test_support::MessageOf([&] { SaveGroomJson(groom, path); });
}

TEST(SaveGroomJson, WritesCompactTextWithoutTrailingNewline) {
  TempDir dir;
  const std::optional<groom::Groom> groom =
      json::ParseGroomJson(R"( { "format" : "MiravelGroom" , "version" : 2 , "x" : [ 1.0 , 1 , 1e-7 , 0.000001 ] ,
                      "x" : { } , "s" : "a/\u007f\u00e9\t" , "counts" : [ [ 1.0 , 1 ] ] } )");
  ASSERT_TRUE(groom);
  SaveGroomJson(*groom, dir / "out.json");
  EXPECT_EQ(ReadFile(dir / "out.json"),
            "{\"format\":\"MiravelGroom\",\"version\":2,\"x\":[1.0,1,1e-7,0.000001],\"x\":{},"
            "\"s\":\"a/\x7f\xC3\xA9\\t\",\"counts\":[[1.0,1]]}");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(SaveGroomJson, LargeGroomMatchesTheCompactText) {
  TempDir dir;
  const groom::Groom groom = LargeGroom();
  SaveGroomJson(groom, dir / "out.json");
  EXPECT_TRUE(ReadFile(dir / "out.json") == CompactText(groom.members));
}

TEST(SaveGroomJson, NonFiniteDoubleLeavesNothingBehind) {
  TempDir dir;
  for (const bool after_large_output : {false, true}) {
    groom::Groom groom = after_large_output ? LargeGroom() : groom::Groom{};
    groom.members.push_back({"bad", groom::NumberValue(groom::DoubleNumber(std::numeric_limits<double>::infinity()))});
    EXPECT_EQ(SaveMessage(groom, dir / "out.json"), "Failed writing JSON");
    EXPECT_EQ(ListDirectory(dir.path()), Names{});
    // Refused before the destination is examined: a folder that cannot be created in does not
    // change the message.
    EXPECT_EQ(SaveMessage(groom, dir / "missing" / "out.json"), "Failed writing JSON");
  }
}

TEST(SaveGroomJson, StagingMessages) {
  TempDir dir;
  WriteFile(dir / "taken.json", "x");
  const groom::Groom groom;
  EXPECT_EQ(SaveMessage(groom, dir / "taken.json"), "Destination exists; choose a new filename");
  EXPECT_EQ(SaveMessage(groom, dir / "missing" / "out.json"), "Destination directory does not exist");
  EXPECT_EQ(SaveMessage(groom, test_support::UncreatableDestination(dir.path())), "Cannot create JSON output");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"taken.json"});
}

TEST(LoadGroomJson, SavedTextLoadsBackEqual) {
  TempDir dir;
  const groom::Groom groom = LargeGroom();
  SaveGroomJson(groom, dir / "out.json");
  EXPECT_TRUE(CompactText(Load(dir / "out.json").members) == CompactText(groom.members));
}

// The deepest text the loader accepts must survive every later pass over the groom.
TEST(SaveGroomJson, DeepestAcceptedGroomSavesLoadsAndCopies) {
  TempDir dir;
  std::string text = R"({"a":)";
  for (std::size_t i = 1; i < json::kMaxJsonNesting; ++i) text += i % 2 ? "[" : R"({"b":)";
  text += "0";
  for (std::size_t i = json::kMaxJsonNesting - 1; i >= 1; --i) text += i % 2 ? "]" : "}";
  text += "}";
  WriteFile(dir / "in.json", text);
  const groom::Groom loaded = Load(dir / "in.json");
  const groom::Groom copy = loaded;
  SaveGroomJson(copy, dir / "out.json");
  EXPECT_EQ(ReadFile(dir / "out.json"), text);
}

}  // namespace
}  // namespace conversion
