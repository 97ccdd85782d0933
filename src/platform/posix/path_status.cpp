#include "platform/path_status.h"

namespace platform {

std::error_code StatusFollowingLinks(const std::filesystem::path& path, std::filesystem::file_type& type) {
  std::error_code error;
  type = std::filesystem::status(path, error).type();
  // ENOENT and ENOTDIR come back as not_found together with their error.
  if (type == std::filesystem::file_type::not_found) return {};
  return error;
}

}  // namespace platform
