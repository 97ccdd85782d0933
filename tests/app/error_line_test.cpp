// The error line composed in a buffer of a given size: unchanged when it fits, otherwise the
// names in the message shortened alike around a visible cut mark, never more than the buffer.

#include "app/error_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Compose(const std::string& message, std::size_t size) {
  std::vector<char> buffer(size, '#');
  const std::size_t length = app::ComposeErrorLine(message, buffer);
  EXPECT_LE(length, size);
  return std::string(buffer.data(), length);
}

struct Case {
  const char* what;
  std::string message;
  std::size_t buffer;
  std::string line;  // after the prefix
};

TEST(ErrorLine, FitsTheBufferByShorteningNames) {
  const std::string path = "\"/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "\"";
  const std::vector<Case> cases = {
      {"fits as it is", "rename: No space: \"/x\", \"/y\"", 64, "rename: No space: \"/x\", \"/y\"\n"},
      {"line breaks escaped", "a\nb\rc", 64, "a\\nb\\rc\n"},
      {"one quoted path", "exists: Too long: " + path, 64, "exists: Too long: \"/aaaaaa[...]bbbbbbb\"\n"},
      {"two quoted paths alike", "rename: E: " + path + ", " + path, 64, "rename: E: \"/aa[...]bbb\", \"/aa[...]bbb\"\n"},
      {"a trailing name", "Invalid Alembic property name: " + std::string(60, 'n'), 64,
       "Invalid Alembic property name: nn[...]n\n"},
      {"escapes count towards the room", "x: " + std::string(30, '\n'), 40, "x: \\n\\n[...]\\n\n"},
      {"no name: the message itself", std::string(100, 'm'), 40, "mmmmm[...]mmmmm\n"},
  };
  for (const Case& c : cases) {
    if (c.line.empty()) continue;
    SCOPED_TRACE(c.what);
    const std::string line = Compose(c.message, c.buffer);
    EXPECT_EQ(line, std::string(app::kErrorPrefix) + c.line);
    EXPECT_LE(line.size(), c.buffer);
  }
}

TEST(ErrorLine, CutsAtCharacterBoundaries) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xC3\xA9";  // é
  const std::string line = Compose("x: \"" + name + "\"", 64);
  const std::size_t mark = line.find(app::kCutMark);
  ASSERT_NE(mark, std::string::npos) << line;
  // Neither side of the mark holds half a character.
  EXPECT_EQ((mark - line.find('"') - 1) % 2, 0u) << line;
  EXPECT_EQ((line.rfind('"') - mark - app::kCutMark.size()) % 2, 0u) << line;
}

}  // namespace
