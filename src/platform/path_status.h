#pragma once
// What kind of object a path names, following symbolic links.

#include "platform/output_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

// Sets `type` to the kind of object at `path`, following symbolic links; a path that names no
// object (missing, a missing folder or a file on the way, a dangling link) gives
// file_type::not_found and no error. Any other failure is returned as an error.
[[nodiscard]] std::error_code StatusFollowingLinks(const std::filesystem::path& path, std::filesystem::file_type& type);

// The same for `name` in `folder`, reached from the held folder where the platform holds one,
// so that a name whose full path would be too long is still examined.
[[nodiscard]]
std::error_code StatusInFolderFollowingLinks(const OutputFolder& folder, const std::filesystem::path& name,
                                             std::filesystem::file_type& type);

}  // namespace platform
