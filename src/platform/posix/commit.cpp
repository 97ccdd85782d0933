#include "platform/commit.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using posix::Descriptor;
using posix::LastError;

// True when `name` is a symbolic link whose target does not exist.
bool IsDanglingLink(int folder, const char* name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode)) return false;
  return ::fstatat(folder, name, &status, 0) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Where the file system has no no-replace rename, a hard link followed by removing the old
// name gives the same guarantee (the link fails on anything at the destination).
std::error_code LinkThenUnlink(int folder, const char* from, const char* to, CommitOutcome& outcome) {
  if (::linkat(folder, from, folder, to, 0) != 0) {
    if (errno != EEXIST) return LastError();
    outcome = CommitOutcome::destination_taken;
    return {};
  }
  // The destination is complete now; a temporary name that cannot be removed is only litter.
  ::unlinkat(folder, from, 0);
  outcome = CommitOutcome::committed;
  return {};
}

// Replaces a dangling link at `to`. The two names are swapped atomically and what came back
// under `from` is inspected there, where nobody else writes: a test at `to` followed by a
// replacing rename would leave a window in which a file moved to `to` is overwritten. If it is
// not a dangling link (the destination changed since it was tested), the names are swapped
// back and the destination counts as taken.
std::error_code ReplaceDanglingLink(int folder, const char* from, const char* to, CommitOutcome& outcome) {
  outcome = CommitOutcome::destination_taken;
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
    // No exchange on this file system: there is no safe way to replace the link.
    if (errno == EINVAL || errno == ENOSYS) return {};
    return LastError();
  }
  if (IsDanglingLink(folder, from)) {
    // Ours is in place; a link that cannot be removed stays under the temporary name.
    ::unlinkat(folder, from, 0);
    outcome = CommitOutcome::committed;
    return {};
  }
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination, CommitOutcome& outcome) {
  const int at = Descriptor(folder.handle);
  const char* from = temporary.c_str();
  const char* to = destination.c_str();
  if (::renameat2(at, from, at, to, RENAME_NOREPLACE) == 0) {
    outcome = CommitOutcome::committed;
    return {};
  }
  if (errno == EINVAL || errno == ENOSYS) return LinkThenUnlink(at, from, to, outcome);
  if (errno != EEXIST) return LastError();
  if (!IsDanglingLink(at, to)) {
    outcome = CommitOutcome::destination_taken;
    return {};
  }
  return ReplaceDanglingLink(at, from, to, outcome);
}

std::error_code FlushFolder(const OutputFolder& folder) {
  if (posix::RetryOnInterrupt([&] { return ::fsync(Descriptor(folder.handle)); }) == 0) return {};
  // EBADF: a folder held by a path handle; EINVAL: a file system without folder flushes.
  if (errno == EBADF || errno == EINVAL) return {};
  return LastError();
}

}  // namespace platform
