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
// name gives the same guarantee (the link fails on anything at the destination). A temporary
// name that cannot be removed (an append-only folder whose flags could not be read) takes the
// destination back with it where it can; what stays is reported with the error.
std::error_code LinkThenUnlink(int folder, const char* from, const FileIdentity& identity, const char* to,
                               CommitResult& result) {
  if (::linkat(folder, from, folder, to, 0) != 0) {
    if (errno != EEXIST) return LastError();
    return {};
  }
  if (posix::RemoveIfIdentity(folder, from, identity) != Removal::kept) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  const std::error_code error = LastError();
  if (posix::RemoveIfIdentity(folder, to, identity) != Removal::removed) result.outcome = CommitOutcome::committed;
  return error;
}

// Gives the unnamed file `held` the name `to`; fails with EEXIST on anything there. Naming a
// file through its handle alone is refused to a process without the capability on older
// systems (ENOENT): /proc names it then.
int LinkUnnamed(int folder, const NativeFile& held, const char* to) {
  if (::linkat(Descriptor(held), "", folder, to, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT) return -1;
  return ::linkat(AT_FDCWD, posix::ProcessFdPath(Descriptor(held)).c_str(), folder, to, AT_SYMLINK_FOLLOW);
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

// Replaces the dangling link `link` at `to` with `from`, under the folder's lock. The two names
// are swapped atomically and what came back under `from` is inspected there: a test at `to`
// followed by a replacing rename would leave a window in which a file moved to `to` is
// overwritten. Under the lock no run of this program changes `to` meanwhile (a no-replace
// commit cannot succeed while the link is there); only another program can, and then its file
// is swapped back at once. A run committing the link's target needs no lock, so the link that
// came back must still dangle too.
std::error_code ExchangeWithDanglingLink(int folder, const char* from, const char* to, const FileIdentity& link,
                                         CommitResult& result) {
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
    // No exchange on this file system: there is no safe way to replace the link.
    if (errno == EINVAL || errno == ENOSYS) return {};
    return LastError();
  }
  if (DanglingLinkAt(folder, from) == link) {
    // Ours is in place; a link that cannot be removed stays under the temporary name.
    result.replaced_link = LinkTarget(folder, from);
    posix::UnlinkIfIdentity(folder, from, link);
    result.outcome = CommitOutcome::committed;
    return {};
  }
  if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
    result.displaced = true;
    return LastError();
  }
  return {};
}

// Without the lock nothing tells this run apart from another one between the two swaps: the
// link then counts as taken. The destination may have changed while the lock was awaited: a run
// that held it may have replaced the link, or the link may be gone.
std::error_code ReplaceDanglingLink(int folder, const char* from, const char* to, CommitResult& result) {
  const FolderCommitLock lock(folder);
  if (!lock.Locked()) return {};
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  if (errno != EEXIST) return LastError();
  const std::optional<FileIdentity> link = DanglingLinkAt(folder, to);
  if (!link) return {};
  return ExchangeWithDanglingLink(folder, from, to, *link, result);
}

// The same for the unnamed file, which is given the name `from` only for the exchange.
std::error_code ReplaceDanglingLinkWithUnnamed(const OutputFolder& output_folder, const NativeFile& held,
                                               const char* from, const char* to, CommitResult& result) {
  // In a folder whose names cannot be removed the exchange would fail and leave that name.
  if (CheckNamesRemovable(output_folder)) return {};
  const int folder = Descriptor(output_folder.handle);
  const FolderCommitLock lock(folder);
  if (!lock.Locked()) return {};
  if (LinkUnnamed(folder, held, to) == 0) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  if (errno != EEXIST) return LastError();
  const std::optional<FileIdentity> link = DanglingLinkAt(folder, to);
  if (!link) return {};
  if (LinkUnnamed(folder, held, from) != 0) return LastError();
  result.named_temporary = true;
  return ExchangeWithDanglingLink(folder, from, to, *link, result);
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

std::error_code CommitUnnamedNoReplace(const OutputFolder& folder, const NativeFile& held,
                                       const std::filesystem::path& temporary, const std::filesystem::path& destination,
                                       CommitResult& result) {
  result = {};
  const int at = Descriptor(folder.handle);
  const char* to = destination.c_str();
  if (LinkUnnamed(at, held, to) == 0) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  if (errno != EEXIST) return LastError();
  if (!DanglingLinkAt(at, to)) return {};
  return ReplaceDanglingLinkWithUnnamed(folder, held, temporary.c_str(), to, result);
}

std::error_code CommitReplacing(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination) {
  const int at = Descriptor(folder.handle);
  if (::renameat(at, temporary.c_str(), at, destination.c_str()) != 0) return LastError();
  return {};
}

std::error_code FlushFolder(const OutputFolder& folder, const NativeFile& held) {
  if (RetryOnInterrupt([&] { return ::fsync(Descriptor(folder.handle)); }) == 0) return {};
  // EINVAL: a file system without folder flushes.
  if (errno == EINVAL) return {};
  // EBADF: a folder held by a path handle, which cannot be flushed itself; its whole file
  // system is, through the committed file.
  if (errno != EBADF || !held.IsOpen()) return LastError();
  if (RetryOnInterrupt([&] { return ::syncfs(Descriptor(held)); }) != 0) return LastError();
  return {};
}

Removal UndoCommit(const OutputFolder& folder, const std::filesystem::path& destination, const FileIdentity& committed,
                   const CommitResult& result) noexcept {
  const int at = Descriptor(folder.handle);
  const Removal removal = posix::RemoveIfIdentity(at, destination.c_str(), committed);
  // Fails, and leaves it alone, when something has taken the name meanwhile.
  if (removal == Removal::removed && result.replaced_link) ::symlinkat(result.replaced_link->c_str(), at, destination.c_str());
  return removal;
}

}  // namespace platform
