#pragma once
// Status queries that follow symbolic links and treat "no object there" as an answer, not an
// error; every other failure is a file-system error.

#include "platform/output_folder.h"

#include <filesystem>
#include <string_view>

namespace fileio {

// Returns the status of `path` following symbolic links; a path that names
// no object (missing, a missing directory on the way, a dangling link) yields
// file_type::not_found. Any other failure throws the file-system error `operation`.
[[nodiscard]] std::filesystem::file_status QueryStatus(const std::filesystem::path& path, std::string_view operation);

// True when anything (file, directory, other object, or a link to one) is
// at `path`. A failed query throws the file-system error "exists".
[[nodiscard]] bool ObjectExistsAt(const std::filesystem::path& path);

// The same test for `name` in the held `folder`, so it also works where the full path would be
// too long for the system; `path` (the full path) only names it in the error message.
[[nodiscard]]
bool ObjectExistsIn(const platform::OutputFolder& folder, const std::filesystem::path& name,
                    const std::filesystem::path& path);

}  // namespace fileio
