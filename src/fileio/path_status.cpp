#include "fileio/path_status.h"

#include "fileio/file_system_error.h"

namespace fileio {

std::filesystem::file_status QueryStatus(const std::filesystem::path& path, std::string_view operation) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return status;
  if (error) ThrowFileSystemError(operation, error, path);
  return status;
}

bool ObjectExistsAt(const std::filesystem::path& path) {
  return QueryStatus(path, "exists").type() != std::filesystem::file_type::not_found;
}

}  // namespace fileio
