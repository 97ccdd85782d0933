#include "fileio/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace fileio {
namespace {

TEST(TemporaryName, NameAndNumberWhenTheyFit) {
  EXPECT_EQ(TemporaryName("out.abc", 42, 255), "out.abc.tmp_42");
  EXPECT_EQ(TemporaryName("out.abc", -7, 255), "out.abc.tmp_-7");
  EXPECT_EQ(TemporaryName("out.abc", 42, 14), "out.abc.tmp_42") << "exactly at the limit";
}

TEST(TemporaryName, TooLongNamesAreShortenedAtACharacterBoundary) {
  struct Case {
    std::string name;
    std::size_t limit;
    std::string expected;
  };
  const std::string long_name(255, 'n');
  const Case cases[] = {
      {long_name, 255, std::string(247, 'n') + ".tmp_123"},
      {"abcdef", 10, "ab.tmp_123"},
      // "é" is two bytes in UTF-8: a cut between them moves before the character.
      {"a\xC3\xA9zzz", 10, "a.tmp_123"},
      {"ab\xC3\xA9zzz", 12, "ab\xC3\xA9.tmp_123"},
      // Four bytes of an emoji are kept or dropped together.
      {"\xF0\x9F\x98\x80xyz", 11, ".tmp_123"},
      {"\xF0\x9F\x98\x80xyz", 12, "\xF0\x9F\x98\x80.tmp_123"},
  };
  for (const Case& c : cases) {
    const std::string result = TemporaryName(c.name, 123, c.limit).string();
    EXPECT_EQ(result, c.expected) << c.name << " / " << c.limit;
    EXPECT_LE(result.size(), c.limit);
  }
}

}  // namespace
}  // namespace fileio
