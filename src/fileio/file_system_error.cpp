/*
 * Builds the FileError exceptions for file-system failures. Each carries a message made of the
 * operation, the system's error text and the quoted paths, plus the condition, the error code and
 * the paths themselves. ConditionOf maps std::errc values to the conditions callers act on, and
 * anything unmatched becomes kOther.
 */
#include "fileio/file_system_error.h"

#include "platform/error_text.h"

#include <stdexcept>
#include <string>

namespace fileio {
namespace {

std::string Prefix(std::string_view operation, std::error_code error) {
  std::string message(operation);
  // For example, the operation "exists" gives "exists: <system text>: ", and the quoted path is
  // appended after it.
  return message.append(": ").append(platform::SystemErrorText(error)).append(": ");
}

}  // namespace

std::string Quoted(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  // The path's UTF-8 bytes are copied between the quotes without escaping, so a quote inside the
  // path is kept as it is.
  std::string quoted(1, '"');
  quoted.append(text.begin(), text.end());
  quoted += '"';
  return quoted;
}

FileCondition ConditionOf(std::error_code error) {
  if (error == std::errc::file_exists) return FileCondition::kExists;
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    return FileCondition::kNotFound;
  }
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return FileCondition::kPermission;
  }
  return FileCondition::kOther;
}

void ThrowDestinationExists(const std::filesystem::path& destination, FileCondition condition) {
  // A kIsDirectory condition carries is_a_directory as its error; every other condition carries
  // file_exists.
  const std::errc error = condition == FileCondition::kIsDirectory ? std::errc::is_a_directory : std::errc::file_exists;
  throw FileError("Destination exists; choose a new filename", condition, std::make_error_code(error), destination);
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
