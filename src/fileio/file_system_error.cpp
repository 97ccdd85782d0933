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

FileCondition ConditionOf(std::error_code error) {
  if (error == std::errc::file_exists) return FileCondition::kExists;
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    return FileCondition::kNotFound;
  }
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return FileCondition::kPermission;
  }
  if (error == std::errc::is_a_directory) return FileCondition::kIsDirectory;
  return FileCondition::kOther;
}

void ThrowDestinationExists(const std::filesystem::path& destination) {
  throw FileError("Destination exists; choose a new filename", FileCondition::kExists,
                  std::make_error_code(std::errc::file_exists), destination);
}

void ThrowDestinationIsDirectory(const std::filesystem::path& destination) {
  throw FileError("Destination is a directory", FileCondition::kIsDirectory,
                  std::make_error_code(std::errc::is_a_directory), destination);
}

void ThrowFileSystemError(std::string_view operation, std::error_code error,
                          const std::filesystem::path& path) {
  throw FileError(Prefix(operation, error) + Quoted(path), ConditionOf(error), error, path);
}

void ThrowFileSystemError(std::string_view operation, std::error_code error,
                          const std::filesystem::path& first, const std::filesystem::path& second) {
  throw FileError(Prefix(operation, error) + Quoted(first) + ", " + Quoted(second), ConditionOf(error), error, first,
                  second);
}

}  // namespace fileio
