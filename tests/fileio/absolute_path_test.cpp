// The path arguments' rules without running the program: the lexical absolute form and the
// equality test, with POSIX and Windows roots. Every case runs on both platforms; where the
// platforms read a path differently, each has its own expectation (on POSIX '\' and "C:" are
// parts of names).

#include "fileio/absolute_path.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fileio {
namespace {

using fileio::IsSamePath;
using fileio::MakeAbsolutePath;
using test_support::PathFromUtf8;
using test_support::Utf8;

constexpr bool kWindows = std::filesystem::path::preferred_separator == '\\';

// Replaces "{cwd}" with the current directory and "{drive}" with its root name ("" on POSIX).
std::string Expand(std::string text) {
  const std::filesystem::path current = std::filesystem::current_path();
  for (const auto& [token, value] : {std::pair<std::string, std::string>{"{cwd}", Utf8(current)},
                                     std::pair<std::string, std::string>{"{drive}", Utf8(current.root_name())}}) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
      text.replace(at, token.size(), value);
    }
  }
  return text;
}

TEST(MakeAbsolutePath, LexicalFormWithEachPlatformsRoots) {
  struct Case {
    const char* argument;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"/a/b/../c", "/a/c", "{drive}\\a\\c"},
      {"/a//b/./c/", "/a/b/c/", "{drive}\\a\\b\\c\\"},
      {"x/./y", "{cwd}/x/y", "{cwd}\\x\\y"},
      {"", "", ""},
      // Drive letters: absolute, and relative to the drive's current folder.
      {"C:\\x\\..\\y", "{cwd}/C:\\x\\..\\y", "C:\\y"},
      {"C:/a\\b", "{cwd}/C:/a\\b", "C:\\a\\b"},
      {"{drive}x", "{cwd}/x", "{cwd}\\x"},
      {"Q:x", "{cwd}/Q:x", "Q:\\x"},  // a drive with no current folder of its own
      // Relative to the current drive's root.
      {"\\x\\y", "{cwd}/\\x\\y", "{drive}\\x\\y"},
      // Network shares.
      {"\\\\server\\share\\x\\..\\y", "{cwd}/\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"//server/share/x", "/server/share/x", "\\\\server\\share\\x"},
  };
  for (const Case& c : cases) {
    const std::string argument = Expand(c.argument);
    SCOPED_TRACE(argument);
    EXPECT_EQ(Utf8(MakeAbsolutePath(argument).native()), Expand(kWindows ? c.windows : c.posix));
  }
}

TEST(MakeAbsolutePath, NamesOutsideAsciiKeepTheirCharacters) {
  const std::string name = "/\xC3\xA9/\xE4\xB8\xAD/\xF0\x9F\x98\x80.json";  // é, 中, 😀
  EXPECT_EQ(MakeAbsolutePath(name), PathFromUtf8(Expand("{drive}") + name).lexically_normal());
}

TEST(IsSamePath, RootsSeparatorsAndCase) {
  struct Case {
    const char* first;
    const char* second;
    bool posix;
    bool windows;
  };
  const Case cases[] = {
      {"/a//b", "/a/b", true, true},       // a run of separators counts as one
      {"/a/b", "/a/b/", false, false},     // a trailing separator is an empty element
      {"/a/B", "/a/b", false, false},      // no case folding
      {"C:\\x", "C:/x", false, true},      // both separators
      {"C:\\a\\\\b", "C:\\a\\b", false, true},
      {"C:\\x", "c:\\x", false, false},    // root names compared exactly
      {"C:\\x", "D:\\x", false, false},
      {"C:x", "C:\\x", false, false},      // both or neither with a root directory
      {"\\x", "C:\\x", false, false},
      {"\\\\server\\share\\x", "//server/share/x", false, true},
      {"\\\\server\\share\\x", "\\\\other\\share\\x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    const bool expected = kWindows ? c.windows : c.posix;
    EXPECT_EQ(IsSamePath(c.first, c.second), expected);
    EXPECT_EQ(IsSamePath(c.second, c.first), expected);
  }
}

}  // namespace
}  // namespace fileio
