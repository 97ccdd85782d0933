#include "json/json_block_input.h"

#include "platform/input_file.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <string>

namespace json {
namespace {

using test_support::TempDir;
using test_support::WriteFile;

// Larger than one block of the input, so texts built from it cross block boundaries.
constexpr std::size_t kSeveralBlocks = std::size_t{3} << 20;

// A file holding `text`, open for reading at its start.
class OpenedText {
 public:
  explicit OpenedText(const std::string& text) {
    WriteFile(dir_ / "in.txt", text);
    EXPECT_FALSE(platform::OpenForReading(dir_ / "in.txt", file_));
  }
  const platform::NativeFile& File() const { return file_; }

 private:
  TempDir dir_;
  platform::NativeFile file_;
};

std::string TakeAll(const std::string& text, std::uint64_t limit) {
  const OpenedText opened(text);
  JsonBlockInput input(opened.File(), limit);
  std::string taken;
  while (input.Peek() != '\0') taken.push_back(input.Take());
  EXPECT_FALSE(input.ReadFailed());
  return taken;
}

TEST(JsonBlockInput, DeliversEveryByteThenNulForever) {
  std::string text;
  for (std::size_t i = 0; text.size() < kSeveralBlocks; ++i) text += std::to_string(i) + ",";
  const OpenedText opened(text);
  JsonBlockInput input(opened.File(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(input.Tell(), i);
    ASSERT_EQ(input.Peek(), text[i]) << i;
    ASSERT_EQ(input.Take(), text[i]) << i;
  }
  EXPECT_EQ(input.Tell(), text.size());
  EXPECT_EQ(input.Take(), '\0');
  EXPECT_EQ(input.Peek(), '\0');
  EXPECT_EQ(input.Tell(), text.size());
  EXPECT_FALSE(input.ReadFailed());
}

TEST(JsonBlockInput, ReadsNoMoreThanTheLimit) {
  const std::string text(kSeveralBlocks, 'x');
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{256} << 10, kSeveralBlocks - 1}) {
    EXPECT_EQ(TakeAll(text, limit).size(), limit);
  }
  EXPECT_EQ(TakeAll("abc", 10), "abc");
}

TEST(JsonBlockInput, SkipRestReadsUpToTheLimit) {
  const std::string text(kSeveralBlocks, 'x');
  const OpenedText opened(text);
  JsonBlockInput input(opened.File(), kSeveralBlocks - 5);
  input.Take();
  input.SkipRest();
  EXPECT_EQ(input.Peek(), '\0');
  // Every byte up to the limit was read, no more: the file goes on with its last five.
  char rest[16];
  std::size_t read = 0;
  EXPECT_FALSE(platform::ReadUpTo(opened.File(), rest, sizeof rest, read));
  EXPECT_EQ(read, 5u);
}

}  // namespace
}  // namespace json
