#include "fileio/groom_json.h"
#include "fileio/json_block_input.h"
#include "fileio/json_text.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fileio {
namespace {

using test_support::TempDir;
using test_support::WriteFile;

// Larger than one block of the input, so texts built from it cross block boundaries.
constexpr std::size_t kSeveralBlocks = std::size_t{3} << 20;

std::string TakeAll(std::istream& in, std::uint64_t limit) {
  JsonBlockInput input(in, limit);
  std::string taken;
  while (input.Peek() != '\0') taken.push_back(input.Take());
  return taken;
}

TEST(JsonBlockInput, DeliversEveryByteThenNulForever) {
  std::string text;
  for (std::size_t i = 0; text.size() < kSeveralBlocks; ++i) text += std::to_string(i) + ",";
  std::istringstream in(text);
  JsonBlockInput input(in, text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(input.Tell(), i);
    ASSERT_EQ(input.Peek(), text[i]) << i;
    ASSERT_EQ(input.Take(), text[i]) << i;
  }
  EXPECT_EQ(input.Tell(), text.size());
  EXPECT_EQ(input.Take(), '\0');
  EXPECT_EQ(input.Peek(), '\0');
  EXPECT_EQ(input.Tell(), text.size());
}

TEST(JsonBlockInput, ReadsNoMoreThanTheLimit) {
  const std::string text(kSeveralBlocks, 'x');
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{256} << 10, kSeveralBlocks - 1}) {
    std::istringstream in(text);
    EXPECT_EQ(TakeAll(in, limit).size(), limit);
  }
  std::istringstream short_stream("abc");
  EXPECT_EQ(TakeAll(short_stream, 10), "abc");
}

TEST(JsonBlockInput, SkipRestReadsUpToTheLimit) {
  const std::string text(kSeveralBlocks, 'x');
  std::istringstream in(text);
  JsonBlockInput input(in, kSeveralBlocks - 5);
  input.Take();
  input.SkipRest();
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(kSeveralBlocks - 5));  // every byte up to the limit, no more
  EXPECT_EQ(input.Peek(), '\0');
}

// A large document whose strings, numbers and nesting cross block boundaries reads as the
// same text held in memory does.
TEST(LoadGroomJson, TextsLargerThanABlock) {
  std::string text = R"({"values":[)";
  for (std::size_t i = 0; text.size() < kSeveralBlocks; ++i) {
    text += (i ? "," : "") + std::string(R"({"name":"strand \"quoted\" )") + std::to_string(i) + R"(","xyz":[)" +
            std::to_string(i) + ".125,-" + std::to_string(i) + "e-3,1.5]}";
  }
  text += "]}";
  groom::JsonDocument expected;
  ASSERT_TRUE(ParseJsonObject(text.c_str(), expected));

  TempDir dir;
  WriteFile(dir / "in.json", text);
  EXPECT_TRUE(LoadGroomJson(dir / "in.json") == expected);

  // A NUL far into the file ends the text; what follows it is never parsed. (Windows reads a
  // name "nul.json" as its null device.)
  WriteFile(dir / "nul_inside.json", text + std::string(1, '\0') + std::string(kSeveralBlocks, '['));
  EXPECT_TRUE(LoadGroomJson(dir / "nul_inside.json") == expected);

  // The nesting limit holds across blocks.
  std::string deep = std::string(kSeveralBlocks, ' ') + "{\"a\":" + std::string(kMaxJsonNesting, '[');
  WriteFile(dir / "deep.json", deep + std::string(kMaxJsonNesting, ']') + "}");
  EXPECT_THROW(LoadGroomJson(dir / "deep.json"), std::runtime_error);
}

}  // namespace
}  // namespace fileio
