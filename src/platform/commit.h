#pragma once
// Moving a finished temporary file onto its destination without ever replacing what is there,
// making the new name durable, and taking the commit back when that fails.

#include "platform/output_folder.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

enum class CommitOutcome { committed, destination_taken };

struct CommitResult {
  CommitOutcome outcome = CommitOutcome::destination_taken;
  // The target of the dangling symbolic link the commit replaced, if it replaced one.
  std::optional<std::filesystem::path> replaced_link;
  // The unnamed file was given the temporary name, to be exchanged with a dangling link.
  bool named_temporary = false;
  // An exchange could not be taken back: the file is at the destination, and what was there
  // (a link whose target appeared meanwhile, or an object another program put there) is under
  // the temporary name. Comes with an error.
  bool displaced = false;
};

// Renames `temporary` (the file `identity`) to `destination`, both names in `folder`. Anything
// at the destination is left as it is and reported as destination_taken, with one exception
// on POSIX: a dangling symbolic link is replaced (the link itself; its missing target is never
// created), serialised through a lock on the folder with the commits of other runs of this
// program, so a file another run committed, and a link that has come to name one, is never
// moved or replaced. The lock is awaited at most 5 seconds (its holder may be stopped, or be
// the process that started this one), and a termination request ends the wait; where the
// lock is not had (the wait ran out, or the folder may be written but not read and cannot be
// locked) the link counts as taken. On Windows a dangling link always counts as taken. A
// failure of the rename itself is returned as an error. Where the file system has no
// no-replace rename, the file is linked to the destination and its temporary name removed;
// when that name cannot be removed the destination goes again, and what stays is returned with
// the error: outcome committed when the destination stayed too.
// Precondition: a TerminationHold lives, and the temporary file is armed for removal.
[[nodiscard]]
std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const FileIdentity& identity, const std::filesystem::path& destination,
                                CommitResult& result);

// Gives the unnamed file `held` (CreateUnnamed) the name `destination` in `folder`, which fails
// on anything there, so nothing is replaced and nothing is left under another name. Only a
// dangling link there is replaced as CommitNoReplace replaces it, the file first given the name
// `temporary` for the exchange (named_temporary); in a folder whose names cannot be removed the
// link counts as taken, before that name is made.
// Precondition: a TerminationHold lives.
[[nodiscard]]
std::error_code CommitUnnamedNoReplace(const OutputFolder& folder, const NativeFile& held,
                                       const std::filesystem::path& temporary, const std::filesystem::path& destination,
                                       CommitResult& result);

// Renames `temporary` to `destination`, both names in `folder`, replacing in one step the file
// or link at the destination, if any (a directory there fails the rename).
[[nodiscard]] std::error_code CommitReplacing(const OutputFolder& folder, const std::filesystem::path& temporary,
                                              const std::filesystem::path& destination);

// Makes the folder's entries durable (on platforms where a commit is made durable through its
// folder). `held` is the handle HoldForCommit kept of the file just committed: in a folder that
// cannot be flushed itself (one that may be written but not read), its file system is flushed
// through it.
[[nodiscard]] std::error_code FlushFolder(const OutputFolder& folder, const NativeFile& held);

// Takes back the commit `result` of the file `committed` to `destination`: the destination is
// removed while it is still that file, and a dangling link the commit replaced is made again
// there, with the same target. What cannot be taken back stays as it is; tells what became of
// the destination.
Removal UndoCommit(const OutputFolder& folder, const std::filesystem::path& destination, const FileIdentity& committed,
                   const CommitResult& result) noexcept;

}  // namespace platform
