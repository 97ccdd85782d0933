#pragma once
// Absolute paths made lexically from path arguments, and the comparison used for them.

#include <filesystem>
#include <string>

namespace fileio {

// Joins a relative `argument` to the current directory (one relative to a
// drive, "C:x" on Windows, to that drive's current folder), drops "." elements, lets each ".."
// remove the element before it and collapses separator runs; the file system is not consulted
// beyond reading the current directory. An empty argument stays empty.
// Throws the file-system error "absolute" when the current directory cannot be read.
[[nodiscard]] std::filesystem::path MakeAbsolutePath(const std::string& argument);

// Equal root names (exact), both or neither with a root directory, and
// the same elements in order (a run of separators counts as one). No file-system access.
[[nodiscard]] bool IsSamePath(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace fileio
