#pragma once
// Shared by the POSIX implementations: descriptors and errno as error codes, file identities.

#include "platform/native_file.h"
#include "platform/output_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::posix {

inline int Descriptor(const NativeFile& file) { return static_cast<int>(file.Handle()); }

inline std::error_code LastError() { return {errno, std::generic_category()}; }

// Runs a system call again while it is interrupted by a signal.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// The name under /proc of this process's descriptor, which stands for its open file.
inline std::string ProcessFdPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The identity of the object at `name` in `folder` (a link is examined itself), when it is of
// the file type `type` (S_IFREG, S_IFLNK, ...).
inline std::optional<FileIdentity> IdentityAt(int folder, const char* name, mode_t type) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || (status.st_mode & S_IFMT) != type) return {};
  return IdentityOf(status);
}

// Removes `name` from `folder` only when it is the file `identity`. Safe in a signal handler.
inline Removal RemoveIfIdentity(int folder, const char* name, const FileIdentity& identity) noexcept {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || IdentityOf(status) != identity) {
    return Removal::absent;
  }
  return ::unlinkat(folder, name, 0) == 0 ? Removal::removed : Removal::kept;
}

inline bool UnlinkIfIdentity(int folder, const char* name, const FileIdentity& identity) noexcept {
  return RemoveIfIdentity(folder, name, identity) == Removal::removed;
}

}  // namespace platform::posix
