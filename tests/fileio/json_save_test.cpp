/*
 * Tests the compact JSON writer, SaveGroomJson, and LoadGroomJson reading back what was saved.
 * Compact renders a value to a string and marks the test failed if the writer returns false.
 * SaveMessage runs a save and returns its thrown message, or "" when none is thrown. LargeDocument
 * produces text over 3 MiB, so string, stream and file output span several chunks. The save tests
 * check the file's bytes and that the folder holds only the destination, with no staging file left
 * behind.
 */
#include "fileio/groom_json.h"
#include "fileio/json_text.h"

#include "support/files.h"
#include "support/run_program.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fileio {
namespace {

using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using Names = std::vector<std::string>;

std::string Compact(const groom::JsonValue& value) {
  std::string text;
  EXPECT_TRUE(WriteCompactJson(value, text));
  return text;
}

std::string SaveMessage(const groom::JsonValue& root, const std::filesystem::path& path) {
  return test_support::MessageOf([&] { SaveGroomJson(root, path); });
}

TEST(WriteCompactJson, DoubleLayout) {
  struct Case {
    double value;
    const char* text;
  };
  // A whole double keeps ".0" so it reads back as a double, and -0.0 keeps its sign. Magnitudes up
  // to 1e20 are written plain, and exponent form starts at 1e21. Fractions are plain down to 1e-6,
  // and exponent form starts at 1e-7. An exponent carries no '+' and no leading zeros. The digits
  // are the shortest that read back to the same double, so 0.1f widened shows 17 of them.
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {-2.0, "-2.0"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e21"},
      {12.5, "12.5"},
      {3.14159, "3.14159"},
      {0.001234, "0.001234"},
      {0.000001, "0.000001"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-1.5e-7, "-1.5e-7"},
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {123456789012.5, "123456789012.5"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {1.2345e25, "1.2345e25"},
  };
  for (const Case& c : cases) EXPECT_EQ(Compact(groom::JsonValue(c.value)), c.text) << c.text;
}

TEST(WriteCompactJson, IntegersArePlainDecimal) {
  EXPECT_EQ(Compact(groom::JsonValue(1)), "1");
  // Writing -2147483647 - 1 avoids the literal 2147483648, which does not fit in int before
  // negation.
  EXPECT_EQ(Compact(groom::JsonValue(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Compact(groom::JsonValue(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
  EXPECT_EQ(Compact(groom::JsonValue(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
}

TEST(WriteCompactJson, StringEscapes) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x0b\x1f", 4), R"("\u0000\u0001\u000B\u001F")"},
      {"\"\\", R"("\"\\")"},
      {"/\x7f", "\"/\x7f\""},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\xff\xfe\xED\xB0\x80", "\"\xff\xfe\xED\xB0\x80\""},  // not valid UTF-8: unchanged
      {"a/b\x7f\xC3\xA9\tc", "\"a/b\x7f\xC3\xA9\\tc\""},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document;
    // The explicit length keeps the embedded NUL of the second case.
    groom::JsonValue value(c.bytes.data(), static_cast<rapidjson::SizeType>(c.bytes.size()),
                           document.GetAllocator());
    EXPECT_EQ(Compact(value), c.text);
    // Member names follow the same rule.
    document.SetObject();
    document.AddMember(value, groom::JsonValue(1), document.GetAllocator());
    EXPECT_EQ(Compact(document), "{" + std::string(c.text) + ":1}");
  }
}

TEST(WriteCompactJson, NonFiniteDoubleCannotBeWritten) {
  // Both infinities and NaN have no JSON form, so the string and stream overloads both report
  // failure.
  for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    groom::JsonDocument document;
    document.SetObject().AddMember("a", groom::JsonValue(value), document.GetAllocator());
    std::string text;
    EXPECT_FALSE(WriteCompactJson(document, text));
    std::ostringstream stream;
    EXPECT_FALSE(WriteCompactJson(document, stream));
  }
}

// A document whose text spans several output chunks, with every kind of value. Its doubles
// have short decimal forms, so they also read back exactly.
groom::JsonDocument LargeDocument() {
  groom::JsonDocument document;
  // Seeds one of each kind of value: a string with an escape, both booleans, null, a nested object
  // and an array.
  document.Parse(R"({"format":"MiravelGroom","version":2,"positions":[],"a":{"b":[true,false,null,"s\n"]}})");
  auto& allocator = document.GetAllocator();
  for (int i = 0; i < 200000; ++i) {
    groom::JsonValue point(rapidjson::kArrayType);
    // Each point holds a double with a short decimal form, an integer, and a double in exponent
    // layout.
    point.PushBack(i * 0.25, allocator).PushBack(-i, allocator).PushBack(1.5e-7, allocator);
    document["positions"].PushBack(point, allocator);
  }
  return document;
}

TEST(WriteCompactJson, StreamAndStringGiveTheSameBytes) {
  const groom::JsonDocument document = LargeDocument();
  std::string text;
  ASSERT_TRUE(WriteCompactJson(document, text));
  // 3 MiB guarantees that the output spans several chunks.
  ASSERT_GT(text.size(), std::size_t{3} << 20);
  std::ostringstream stream;
  ASSERT_TRUE(WriteCompactJson(document, stream));
  // The comparison sits inside EXPECT_TRUE, so a failure does not print both multi-megabyte texts.
  EXPECT_TRUE(stream.str() == text);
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
  // Only out.json remains, so the staging file was gone after the commit.
  EXPECT_EQ(ListDirectory(dir.path()), Names{"out.json"});
}

TEST(SaveGroomJson, LargeDocumentMatchesTheCompactText) {
  TempDir dir;
  const groom::JsonDocument document = LargeDocument();
  SaveGroomJson(document, dir / "out.json");
  std::string text;
  ASSERT_TRUE(WriteCompactJson(document, text));
  EXPECT_TRUE(ReadFile(dir / "out.json") == text);
}

TEST(SaveGroomJson, NonFiniteDoubleLeavesNothingBehind) {
  TempDir dir;
  for (const bool after_large_output : {false, true}) {
    // The second round fails only after a large output, which may already have spanned several
    // chunks. Either way the message is the same and nothing is left in the folder.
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
  // An existing destination is refused rather than overwritten. A missing parent and a destination
  // that cannot be created each have their own message.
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
  // Odd levels open '[' and even levels open {"b":, and the outer {"a": adds one. With a limit of
  // 3 this gives {"a":[{"b":0}]}, which is exactly the limit's depth.
  for (std::size_t i = 1; i < kMaxJsonNesting; ++i) text += i % 2 ? "[" : R"({"b":)";
  text += "0";
  for (std::size_t i = kMaxJsonNesting - 1; i >= 1; --i) text += i % 2 ? "]" : "}";
  text += "}";
  WriteFile(dir / "in.json", text);
  const groom::JsonDocument loaded = LoadGroomJson(dir / "in.json");
  groom::JsonDocument copy;
  // Copying and comparing both walk every level, so both are exercised at the maximum depth.
  copy.CopyFrom(loaded, copy.GetAllocator());
  EXPECT_TRUE(copy == loaded);
  SaveGroomJson(copy, dir / "out.json");
  // The input is already compact, so the saved text must match it byte for byte.
  EXPECT_EQ(ReadFile(dir / "out.json"), text);
}

}  // namespace
}  // namespace fileio
