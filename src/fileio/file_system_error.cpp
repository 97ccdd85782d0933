#include "fileio/file_system_error.h"

#include <stdexcept>
#include <string>

namespace fileio {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.native() + "\""; }

std::string Prefix(std::string_view operation, std::error_code error) {
  std::string message(operation);
  return message.append(": ").append(error.message()).append(": ");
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
