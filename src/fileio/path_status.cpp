/*
 * Turns platform status lookups into a file type, throwing a file-system error named after the
 * caller's operation on any failure. A missing object is reported as file_type::not_found rather
 * than as an error.
 */
#include "fileio/path_status.h"

#include "fileio/file_system_error.h"
#include "platform/path_status.h"

namespace fileio {

std::filesystem::file_status QueryStatus(const std::filesystem::path& path, std::string_view operation) {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  if (const std::error_code error = platform::StatusFollowingLinks(path, type)) {
    ThrowFileSystemError(operation, error, path);
  }
  return std::filesystem::file_status(type);
}

bool ObjectExistsAt(const std::filesystem::path& path) {
  // Every type other than not_found counts as present, including directories and other objects.
  return QueryStatus(path, "exists").type() != std::filesystem::file_type::not_found;
}

bool ObjectExistsIn(const platform::OutputFolder& folder, const std::filesystem::path& name,
                    const std::filesystem::path& path) {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  // The lookup is relative to the held folder, so the full path here only names the object in the
  // error message.
  if (const std::error_code error = platform::StatusInFolderFollowingLinks(folder, name, type)) {
    ThrowFileSystemError("exists", error, path);
  }
  return type != std::filesystem::file_type::not_found;
}

}  // namespace fileio
