#include "fileio/absolute_path.h"

#include "fileio/file_system_error.h"

#include <algorithm>

namespace fileio {
namespace {

using Path = std::filesystem::path;
using Text = Path::string_type;

constexpr bool kBackslashSeparates = Path::preferred_separator == '\\';

bool IsSeparator(Path::value_type c) { return c == '/' || c == Path::preferred_separator; }

// The length of a network root name ("\\server" of "\\server\share\x") that the standard
// library leaves unrecognised (MinGW's reads it as a root directory only), or 0. Only where
// '\' separates (Windows); elsewhere "//server" is a root directory.
std::size_t UnrecognisedNetworkRootLength(const Path& path) {
  if (!kBackslashSeparates || path.has_root_name()) return 0;
  const Text& text = path.native();
  if (text.size() < 3 || !IsSeparator(text[0]) || !IsSeparator(text[1]) || IsSeparator(text[2])) return 0;
  return static_cast<std::size_t>(std::find_if(text.begin() + 2, text.end(), IsSeparator) - text.begin());
}

// "\\server" with preferred separators, and the rest of the path after it.
Text NetworkRootName(const Path& path, std::size_t length) {
  Text name = path.native().substr(0, length);
  std::replace_if(name.begin(), name.end(), IsSeparator, Path::preferred_separator);
  return name;
}
Path AfterNetworkRoot(const Path& path, std::size_t length) { return Path(path.native().substr(length)); }

// The folder a relative path starts from: the current directory, or for a path relative to a
// drive ("C:x", which only Windows has) that drive's current folder.
Path StartFolder(const Path& relative, std::error_code& error) {
  if (relative.has_root_name()) return std::filesystem::absolute(relative.root_name(), error);
  return std::filesystem::current_path(error);
}

}  // namespace

std::filesystem::path MakeAbsolutePath(const std::string& argument) {
  // The argument is UTF-8; the path is built from it as such on every platform.
  Path path(std::u8string(argument.begin(), argument.end()));
  if (argument.empty()) return path;
  if (const std::size_t root = UnrecognisedNetworkRootLength(path)) {
    // Absolute already; the rest is rooted at the share's server, so ".." stops there.
    return Path(NetworkRootName(path, root) + AfterNetworkRoot(path, root).lexically_normal().native());
  }
  if (path.is_relative()) {
    std::error_code error;
    const Path start = StartFolder(path, error);
    if (error) ThrowFileSystemError("absolute", error, path);
    // A root directory in `path` ("\x") keeps only the start's root name.
    path = start / path;
  }
  return path.lexically_normal();
}

bool IsSamePath(const std::filesystem::path& first, const std::filesystem::path& second) {
  const std::size_t first_root = UnrecognisedNetworkRootLength(first);
  const std::size_t second_root = UnrecognisedNetworkRootLength(second);
  if (first_root != 0 || second_root != 0) {
    return NetworkRootName(first, first_root) == NetworkRootName(second, second_root) &&
           IsSamePath(AfterNetworkRoot(first, first_root), AfterNetworkRoot(second, second_root));
  }
  // path::compare compares root name, root directory, then element by element.
  return first.compare(second) == 0;
}

}  // namespace fileio
