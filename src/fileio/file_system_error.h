#pragma once
// File-system failures reported as one line: operation, the system's text for the error,
// then the path (or both paths) in double quotes.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fileio {

// Throws std::runtime_error("<operation>: <system text>: \"<path>\"").
[[noreturn]] void ThrowFileSystemError(std::string_view operation, std::error_code error,
                                       const std::filesystem::path& path);

// Throws std::runtime_error("<operation>: <system text>: \"<first>\", \"<second>\"").
[[noreturn]] void ThrowFileSystemError(std::string_view operation, std::error_code error,
                                       const std::filesystem::path& first,
                                       const std::filesystem::path& second);

}  // namespace fileio
