#pragma once
// File-system failures reported as one line: operation, the system's text for the error,
// then the path (or both paths) in double quotes.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace fileio {

// The file-system conditions a caller may act on: something is in the way (a folder, where a
// file could be replaced), something is missing, or a permission is refused.
enum class FileCondition { kOther, kExists, kNotFound, kPermission, kIsDirectory };

// A failure that is one of those conditions, with the message the program prints, the
// system's error behind it and the path (or the two paths) it is about, where known.
struct FileError : std::runtime_error {
  FileError(const std::string& message, FileCondition condition, std::error_code error = {},
            std::filesystem::path path = {}, std::filesystem::path second_path = {})
      : std::runtime_error(message),
        condition(condition),
        error(error),
        path(std::move(path)),
        second_path(std::move(second_path)) {}
  FileCondition condition;
  std::error_code error;
  std::filesystem::path path;
  std::filesystem::path second_path;
};

// The path in double quotes, as UTF-8 (on POSIX its bytes as they are).
[[nodiscard]] std::string Quoted(const std::filesystem::path& path);

// The condition an operating-system error stands for.
[[nodiscard]] FileCondition ConditionOf(std::error_code error);

// "Destination exists; choose a new filename", as a FileError about `destination`: of kExists,
// or of kIsDirectory where a folder is there and a file could have been replaced.
[[noreturn]] void ThrowDestinationExists(const std::filesystem::path& destination,
                                         FileCondition condition = FileCondition::kExists);

// Throws a FileError("<operation>: <system text>: \"<path>\"") of the error's condition.
[[noreturn]] void ThrowFileSystemError(std::string_view operation, std::error_code error,
                                       const std::filesystem::path& path);

// Throws a FileError("<operation>: <system text>: \"<first>\", \"<second>\"").
[[noreturn]] void ThrowFileSystemError(std::string_view operation, std::error_code error,
                                       const std::filesystem::path& first,
                                       const std::filesystem::path& second);

}  // namespace fileio
