#include "app/absolute_path.h"

#include "fileio/file_system_error.h"

namespace app {

std::filesystem::path MakeAbsolutePath(const std::string& argument) {
  // The argument is UTF-8; the path is built from it as such on every platform.
  std::filesystem::path path(std::u8string(argument.begin(), argument.end()));
  if (argument.empty()) return path;
  if (path.is_relative()) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) fileio::ThrowFileSystemError("absolute", error, path);
    path = current / path;
  }
  return path.lexically_normal();
}

bool IsSamePath(const std::filesystem::path& first, const std::filesystem::path& second) {
  // path::compare compares root name, root directory, then element by element.
  return first.compare(second) == 0;
}

}  // namespace app
