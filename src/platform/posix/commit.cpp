#include "platform/commit.h"

#include "platform/posix/descriptor.h"
#include "platform/posix/termination_window.h"

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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
                               CommitResult& result) {
  if (::linkat(folder, from, folder, to, 0) != 0) {
    if (errno != EEXIST) return LastError();
    return {};
  }
  // The destination is complete now; a temporary name that cannot be removed is only litter.
  posix::UnlinkIfIdentity(folder, from, identity);
  result.outcome = CommitOutcome::committed;
  return {};
}

// The longest a run holding the folder's lock is waited for. A run holds it for a few calls
// on names; one that holds it longer is stopped (suspended by a scheduler), or is the process
// that started this one and waits for it (`flock DIR program ... DIR/out`).
constexpr std::chrono::seconds kLockWait{5};
constexpr std::chrono::milliseconds kLockRetry{5};

// Takes the folder's lock, trying again until kLockWait has passed. A termination request
// ends the wait as it ends the run elsewhere. False when the lock is not had: the wait ran
// out, or the folder is held by a path handle (one that may be written but not read).
bool LockFolder(int folder) {
  const posix::TerminationWindow window;
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
  return true;
}

// The commits of this program into one folder take turns through an advisory lock on the held
// folder, released when the descriptor closes or the process ends (SIGKILL included).
class FolderCommitLock {
 public:
  explicit FolderCommitLock(int folder) : folder_(folder), locked_(LockFolder(folder)) {}
  ~FolderCommitLock() {
    if (locked_) ::flock(folder_, LOCK_UN);
  }
  FolderCommitLock(const FolderCommitLock&) = delete;
  FolderCommitLock& operator=(const FolderCommitLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  int folder_;
  bool locked_;
};

// The target of the symbolic link at `name`.
std::optional<std::filesystem::path> LinkTarget(int folder, const char* name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
  if (length < 0 || static_cast<std::size_t>(length) == target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Replaces a dangling link at `to`, under the folder's lock. The two names are swapped
// atomically and what came back under `from` is inspected there: a test at `to` followed by a
// replacing rename would leave a window in which a file moved to `to` is overwritten. Under
// the lock no run of this program changes `to` meanwhile (a no-replace rename cannot succeed
// while the link is there); only another program can, and then its file is swapped back at
// once. A run committing the link's target needs no lock, so the link that came back must
// still dangle too.
std::error_code ReplaceDanglingLink(int folder, const char* from, const char* to, CommitResult& result) {
  const FolderCommitLock lock(folder);
  // Without the lock nothing tells this run apart from another one between the two swaps:
  // the link counts as taken.
  if (!lock.Locked()) return {};
  // The destination may have changed while the lock was awaited: a run that held it may have
  // replaced the link, or the link may be gone.
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
    result.outcome = CommitOutcome::committed;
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
  if (DanglingLinkAt(folder, from) == link) {
    // Ours is in place; a link that cannot be removed stays under the temporary name.
    result.replaced_link = LinkTarget(folder, from);
    posix::UnlinkIfIdentity(folder, from, *link);
    result.outcome = CommitOutcome::committed;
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
  if (RetryOnInterrupt([&] { return ::syncfs(descriptor); }) != 0) return LastError();
  return {};
}

}  // namespace

std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const FileIdentity& identity, const std::filesystem::path& destination,
                                CommitResult& result) {
  result = {};
  const int at = Descriptor(folder.handle);
  const char* from = temporary.c_str();
  const char* to = destination.c_str();
  if (::renameat2(at, from, at, to, RENAME_NOREPLACE) == 0) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  if (errno == EINVAL || errno == ENOSYS) return LinkThenUnlink(at, from, identity, to, result);
  if (errno != EEXIST) return LastError();
  // Anything but a dangling link is taken.
  if (!DanglingLinkAt(at, to)) return {};
  return ReplaceDanglingLink(at, from, to, result);
}

std::error_code CommitReplacing(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination) {
  const int at = Descriptor(folder.handle);
  if (::renameat(at, temporary.c_str(), at, destination.c_str()) != 0) return LastError();
  return {};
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

void UndoCommit(const OutputFolder& folder, const std::filesystem::path& destination, const FileIdentity& committed,
                const CommitResult& result) noexcept {
  const int at = Descriptor(folder.handle);
  if (!posix::UnlinkIfIdentity(at, destination.c_str(), committed) || !result.replaced_link) return;
  // Fails, and leaves it alone, when something has taken the name meanwhile.
  ::symlinkat(result.replaced_link->c_str(), at, destination.c_str());
}

}  // namespace platform
