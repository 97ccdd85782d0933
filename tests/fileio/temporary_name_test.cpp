#include "fileio/temporary_name.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fileio {
namespace {

TEST(TemporaryName, NameAndNumberWhenTheyFit) {
  EXPECT_EQ(TemporaryName("out.abc", 42, 255), "out.abc.tmp_42");
  EXPECT_EQ(TemporaryName("out.abc", -7, 255), "out.abc.tmp_-7");
  EXPECT_EQ(TemporaryName("out.abc", 42, 14), "out.abc.tmp_42") << "exactly at the limit";
}

// Limits count the platform's path units: UTF-8 bytes on POSIX, UTF-16 units on Windows.
TEST(TemporaryName, TooLongNamesAreShortenedAtACharacterBoundary) {
  constexpr bool kUtf16 = sizeof(std::filesystem::path::value_type) == 2;
  struct Case {
    std::string name;
    std::size_t utf8_limit;
    std::size_t utf16_limit;
    std::string expected;
  };
  const std::string long_name(255, 'n');
  const Case cases[] = {
      {long_name, 255, 255, std::string(247, 'n') + ".tmp_123"},
      {"abcdef", 10, 10, "ab.tmp_123"},
      // "é" is two bytes in UTF-8 (a cut between them moves before the character), one unit in
      // UTF-16.
      {"a\xC3\xA9zzz", 10, 9, "a.tmp_123"},
      {"ab\xC3\xA9zzz", 12, 11, "ab\xC3\xA9.tmp_123"},
      // An emoji, four bytes in UTF-8 and a surrogate pair in UTF-16, is kept or dropped whole.
      {"\xF0\x9F\x98\x80xyz", 11, 9, ".tmp_123"},
      {"\xF0\x9F\x98\x80xyz", 12, 10, "\xF0\x9F\x98\x80.tmp_123"},
  };
  for (const Case& c : cases) {
    const std::size_t limit = kUtf16 ? c.utf16_limit : c.utf8_limit;
    const std::filesystem::path result = TemporaryName(test_support::PathFromUtf8(c.name), 123, limit);
    EXPECT_EQ(test_support::Utf8(result), c.expected) << c.name << " / " << limit;
    EXPECT_LE(result.native().size(), limit);
  }
}

}  // namespace
}  // namespace fileio
