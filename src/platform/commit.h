#pragma once
// Moving a finished temporary file onto its destination without ever replacing what is there,
// and making the new name durable.

#include "platform/output_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

enum class CommitOutcome { committed, destination_taken };

// Renames `temporary` (the file `identity`) to `destination`, both names in `folder`. Anything
// at the destination is left as it is and reported as destination_taken, with one exception
// on POSIX: a dangling symbolic link is replaced (the link itself; its missing target is never
// created), serialised through a lock on the folder with the commits of other runs of this
// program, so a file another run committed is never moved or replaced; where the folder cannot
// be locked (one that may be written but not read) the link counts as taken. On Windows a
// dangling link always counts as taken. A failure of the rename itself is returned as an error.
[[nodiscard]]
std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const FileIdentity& identity, const std::filesystem::path& destination,
                                CommitOutcome& outcome);

// Makes the folder's entries durable (on platforms where a rename is made durable through its
// folder). `committed` is the file just renamed to `name`: in a folder that cannot be flushed
// itself (one that may be written but not read), its file system is flushed through it.
[[nodiscard]]
std::error_code FlushFolder(const OutputFolder& folder, const std::filesystem::path& name,
                            const FileIdentity& committed);

}  // namespace platform
