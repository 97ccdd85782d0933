#include "fileio/file_system_error.h"

#include "platform/error_text.h"

#include <stdexcept>
#include <string>

namespace fileio {
namespace {

// The path as UTF-8 (on POSIX its bytes as they are).
std::string Quoted(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  std::string quoted(1, '"');
  quoted.append(text.begin(), text.end());
  quoted += '"';
  return quoted;
}

std::string Prefix(std::string_view operation, std::error_code error) {
  std::string message(operation);
  return message.append(": ").append(platform::SystemErrorText(error)).append(": ");
}

}  // namespace

void ThrowFileSystemError(std::string_view operation, std::error_code error,
                          const std::filesystem::path& path) {
  throw std::runtime_error(Prefix(operation, error) + Quoted(path));
}

void ThrowFileSystemError(std::string_view operation, std::error_code error,
                          const std::filesystem::path& first, const std::filesystem::path& second) {
  throw std::runtime_error(Prefix(operation, error) + Quoted(first) + ", " + Quoted(second));
}

}  // namespace fileio
