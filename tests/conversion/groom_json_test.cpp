#include "fileio/groom_json.h"

#include "json/json_text.h"
#include "json/large_document.h"
#include "support/files.h"
#include "support/message_of.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace fileio {
namespace {

using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using json_test::LargeDocument;
using Names = std::vector<std::string>;

constexpr const char* kMalformed = "Malformed groom JSON";

std::string LoadMessage(const std::filesystem::path& path) {
  return test_support::MessageOf([&] { LoadGroomJson(path); });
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

// A large document whose strings, numbers and nesting cross block boundaries reads as the
// same text held in memory does.
TEST(LoadGroomJson, TextsLargerThanABlock) {
  std::string text = R"({"values":[)";
  for (std::size_t i = 0; text.size() < kSeveralInputBlocks; ++i) {
    text += (i ? "," : "") + std::string(R"({"name":"strand \"quoted\" )") + std::to_string(i) + R"(","xyz":[)" +
            std::to_string(i) + ".125,-" + std::to_string(i) + "e-3,1.5]}";
  }
  text += "]}";
  groom::JsonDocument expected;
  ASSERT_TRUE(json::ParseJsonObject(text.c_str(), expected));

  TempDir dir;
  WriteFile(dir / "in.json", text);
  EXPECT_TRUE(LoadGroomJson(dir / "in.json") == expected);

  // A NUL far into the file ends the text; what follows it is never parsed. (Windows reads a
  // name "nul.json" as its null device.)
  WriteFile(dir / "nul_inside.json", text + std::string(1, '\0') + std::string(kSeveralInputBlocks, '['));
  EXPECT_TRUE(LoadGroomJson(dir / "nul_inside.json") == expected);

  // The nesting limit holds across blocks.
  std::string deep = std::string(kSeveralInputBlocks, ' ') + "{\"a\":" + std::string(json::kMaxJsonNesting, '[');
  WriteFile(dir / "deep.json", deep + std::string(json::kMaxJsonNesting, ']') + "}");
  EXPECT_THROW(LoadGroomJson(dir / "deep.json"), std::runtime_error);
}

std::string SaveMessage(const groom::JsonValue& root, const std::filesystem::path& path) {
  return test_support::MessageOf([&] { SaveGroomJson(root, path); });
}

TEST(SaveGroomJson, WritesCompactTextWithoutTrailingNewline) {
  TempDir dir;
  groom::JsonDocument document;
  document.Parse(R"( { "format" : "MiravelGroom" , "version" : 2 , "x" : [ 1.0 , 1 , 1e-7 , 0.000001 ] ,
                      "x" : { } , "s" : "a/\u007f\u00e9\t" } )");
  ASSERT_FALSE(document.HasParseError());
  SaveGroomJson(document, dir / "out.json");
  EXPECT_EQ(ReadFile(dir / "out.json"),
            "{\"format\":\"MiravelGroom\",\"version\":2,\"x\":[1.0,1,1e-7,0.000001],\"x\":{},"
            "\"s\":\"a/\x7f\xC3\xA9\\t\"}");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(SaveGroomJson, LargeDocumentMatchesTheCompactText) {
  TempDir dir;
  const groom::JsonDocument document = LargeDocument();
  SaveGroomJson(document, dir / "out.json");
  std::string text;
  ASSERT_TRUE(json::WriteCompactJson(document, text));
  EXPECT_TRUE(ReadFile(dir / "out.json") == text);
}

TEST(SaveGroomJson, NonFiniteDoubleLeavesNothingBehind) {
  TempDir dir;
  for (const bool after_large_output : {false, true}) {
    groom::JsonDocument document = after_large_output ? LargeDocument() : groom::JsonDocument();
    if (!after_large_output) document.SetObject();
    document.AddMember("bad", groom::JsonValue(std::numeric_limits<double>::infinity()), document.GetAllocator());
    EXPECT_EQ(SaveMessage(document, dir / "out.json"), "Failed writing JSON");
    EXPECT_EQ(ListDirectory(dir.path()), Names{});
  }
}

TEST(SaveGroomJson, StagingMessages) {
  TempDir dir;
  WriteFile(dir / "taken.json", "x");
  groom::JsonDocument document;
  document.SetObject();
  EXPECT_EQ(SaveMessage(document, dir / "taken.json"), "Destination exists; choose a new filename");
  EXPECT_EQ(SaveMessage(document, dir / "missing" / "out.json"), "Destination directory does not exist");
  EXPECT_EQ(SaveMessage(document, test_support::UncreatableDestination(dir.path())), "Cannot create JSON output");
  EXPECT_EQ(ListDirectory(dir.path()), Names{"taken.json"});
}

TEST(LoadGroomJson, SavedTextLoadsBackEqual) {
  TempDir dir;
  const groom::JsonDocument document = LargeDocument();
  SaveGroomJson(document, dir / "out.json");
  const groom::JsonDocument loaded = LoadGroomJson(dir / "out.json");
  EXPECT_TRUE(loaded == document);
}

// The deepest text the loader accepts must survive every later pass over the document.
TEST(SaveGroomJson, DeepestAcceptedDocumentSavesLoadsCopiesAndCompares) {
  TempDir dir;
  std::string text = R"({"a":)";
  for (std::size_t i = 1; i < json::kMaxJsonNesting; ++i) text += i % 2 ? "[" : R"({"b":)";
  text += "0";
  for (std::size_t i = json::kMaxJsonNesting - 1; i >= 1; --i) text += i % 2 ? "]" : "}";
  text += "}";
  WriteFile(dir / "in.json", text);
  const groom::JsonDocument loaded = LoadGroomJson(dir / "in.json");
  groom::JsonDocument copy;
  copy.CopyFrom(loaded, copy.GetAllocator());
  EXPECT_TRUE(copy == loaded);
  SaveGroomJson(copy, dir / "out.json");
  EXPECT_EQ(ReadFile(dir / "out.json"), text);
}

}  // namespace
}  // namespace fileio
