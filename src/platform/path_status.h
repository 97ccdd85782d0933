#pragma once
// What kind of object a path names, following symbolic links.

#include <filesystem>
#include <system_error>

namespace platform {

// Sets `type` to the kind of object at `path`, following symbolic links; a path that names no
// object (missing, a missing folder or a file on the way, a dangling link) gives
// file_type::not_found and no error. Any other failure is returned as an error.
std::error_code StatusFollowingLinks(const std::filesystem::path& path, std::filesystem::file_type& type);

}  // namespace platform
