#include "platform/commit.h"

#include "platform/posix/descriptor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using posix::Descriptor;
using posix::IdentityAt;
using posix::LastError;
using posix::RetryOnInterrupt;

// The identity of the dangling symbolic link at `name`, or nothing when something else is there.
std::optional<FileIdentity> DanglingLinkAt(int folder, const char* name) {
  const std::optional<FileIdentity> link = IdentityAt(folder, name, S_IFLNK);
  struct stat target {};
  if (!link || ::fstatat(folder, name, &target, 0) == 0 || (errno != ENOENT && errno != ENOTDIR)) return {};
  return link;
}

// Where the file system has no no-replace rename, a hard link followed by removing the old
// name gives the same guarantee (the link fails on anything at the destination).
std::error_code LinkThenUnlink(int folder, const char* from, const FileIdentity& identity, const char* to,
                               CommitOutcome& outcome) {
  if (::linkat(folder, from, folder, to, 0) != 0) {
    if (errno != EEXIST) return LastError();
    outcome = CommitOutcome::destination_taken;
    return {};
  }
  // The destination is complete now; a temporary name that cannot be removed is only litter.
  posix::UnlinkIfIdentity(folder, from, identity);
  outcome = CommitOutcome::committed;
  return {};
}

// The commits of this program into one folder take turns through an advisory lock on the held
// folder, released when the descriptor closes or the process ends (SIGKILL included).
class FolderCommitLock {
 public:
  explicit FolderCommitLock(int folder) : folder_(folder) {
    locked_ = RetryOnInterrupt([&] { return ::flock(folder_, LOCK_EX); }) == 0;
  }
  ~FolderCommitLock() {
    if (locked_) ::flock(folder_, LOCK_UN);
  }
  FolderCommitLock(const FolderCommitLock&) = delete;
  FolderCommitLock& operator=(const FolderCommitLock&) = delete;
  // False for a folder held by a path handle (one that may be written but not read).
  bool Locked() const { return locked_; }

 private:
  int folder_;
  bool locked_ = false;
};

// Replaces a dangling link at `to`, under the folder's lock. The two names are swapped
// atomically and what came back under `from` is inspected there: a test at `to` followed by a
// replacing rename would leave a window in which a file moved to `to` is overwritten. Under
// the lock no run of this program changes `to` meanwhile (a no-replace rename cannot succeed
// while the link is there); only another program can, and then its file is swapped back at once.
std::error_code ReplaceDanglingLink(int folder, const char* from, const char* to, CommitOutcome& outcome) {
  outcome = CommitOutcome::destination_taken;
  const FolderCommitLock lock(folder);
  // Without the lock nothing tells this run apart from another one between the two swaps:
  // the link counts as taken.
  if (!lock.Locked()) return {};
  // The destination may have changed while the lock was awaited: a run that held it may have
  // replaced the link, or the link may be gone.
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
    outcome = CommitOutcome::committed;
    return {};
  }
  if (errno != EEXIST) return LastError();
  const std::optional<FileIdentity> link = DanglingLinkAt(folder, to);
  if (!link) return {};
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
    // No exchange on this file system: there is no safe way to replace the link.
    if (errno == EINVAL || errno == ENOSYS) return {};
    return LastError();
  }
  if (IdentityAt(folder, from, S_IFLNK) == link) {
    // Ours is in place; a link that cannot be removed stays under the temporary name.
    posix::UnlinkIfIdentity(folder, from, *link);
    outcome = CommitOutcome::committed;
    return {};
  }
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) return LastError();
  return {};
}

// A folder that cannot be flushed itself is flushed with its whole file system, through the
// file just committed to it (the folder itself cannot be opened for that).
std::error_code FlushFileSystemThrough(int folder, const char* name, const FileIdentity& committed) {
  int descriptor = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == EACCES) descriptor = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  const NativeFile file(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return LastError();
  // Another object at the name may lie on another file system (a folder mounted over it).
  if (posix::IdentityOf(status) != committed) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (::syncfs(descriptor) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const FileIdentity& identity, const std::filesystem::path& destination,
                                CommitOutcome& outcome) {
  const int at = Descriptor(folder.handle);
  const char* from = temporary.c_str();
  const char* to = destination.c_str();
  if (::renameat2(at, from, at, to, RENAME_NOREPLACE) == 0) {
    outcome = CommitOutcome::committed;
    return {};
  }
  if (errno == EINVAL || errno == ENOSYS) return LinkThenUnlink(at, from, identity, to, outcome);
  if (errno != EEXIST) return LastError();
  if (!DanglingLinkAt(at, to)) {
    outcome = CommitOutcome::destination_taken;
    return {};
  }
  return ReplaceDanglingLink(at, from, to, outcome);
}

std::error_code FlushFolder(const OutputFolder& folder, const std::filesystem::path& name,
                            const FileIdentity& committed) {
  if (RetryOnInterrupt([&] { return ::fsync(Descriptor(folder.handle)); }) == 0) return {};
  // EINVAL: a file system without folder flushes.
  if (errno == EINVAL) return {};
  // EBADF: a folder held by a path handle.
  if (errno != EBADF) return LastError();
  return FlushFileSystemThrough(Descriptor(folder.handle), name.c_str(), committed);
}

}  // namespace platform
