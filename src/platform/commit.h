#pragma once
// Moving a finished temporary file onto its destination without ever replacing what is there,
// and making the new name durable.

#include "platform/output_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

enum class CommitOutcome { committed, destination_taken };

// Renames `temporary` to `destination` (both names in `folder`). Anything at the destination
// is left as it is and reported as destination_taken, except a dangling symbolic link, which is
// replaced (the link itself; its missing target is never created). This holds even while the
// destination changes during the call. A failure of the rename itself is returned as an error.
std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination, CommitOutcome& outcome);

// Makes the folder's entries durable (on platforms where a rename is made durable through its
// folder); a folder that cannot be flushed by design counts as flushed.
std::error_code FlushFolder(const OutputFolder& folder);

}  // namespace platform
