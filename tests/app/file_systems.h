#pragma once
// Folders and file systems with the conditions the output's commit must survive: the
// append-only flag, the folder's commit lock held by another process, a freshly mounted tmpfs, ext4 on a loop device and a FUSE view of a folder
// (bindfs), and whether an ordinary user can reach the built program. What cannot be made here
// (no administrator, no loop devices, no FUSE) says why, for the test to skip.

#include "app/test_support.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace test_support {

// The append-only flag set on a folder (names can be made there, but neither removed nor
// renamed) for as long as the object lives; `set` is false where it cannot be (no
// administrator, or a file system without the flag).
struct AppendOnlyFlag {
  explicit AppendOnlyFlag(const std::filesystem::path& folder)
      : descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) return;
    flags |= FS_APPEND_FL;
    set = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~AppendOnlyFlag() {
    int flags = 0;
    if (set && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_APPEND_FL;
      ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
    }
    ::close(descriptor);
  }
  AppendOnlyFlag(const AppendOnlyFlag&) = delete;
  AppendOnlyFlag& operator=(const AppendOnlyFlag&) = delete;
  int descriptor;
  bool set = false;
};

// A lock on a folder, taken through a descriptor of its own, as another process would hold it,
// until Release or the end of the object.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(descriptor_, LOCK_EX), 0) << std::strerror(errno);
  }
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  void Release() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_;
};

// Whether a user other than the owner may run `program`: the file executable by others and
// every folder above it searchable by them.
inline bool OthersMayRun(const std::filesystem::path& program) {
  const auto others_may_enter = [](const std::filesystem::path& path) {
    return (std::filesystem::status(path).permissions() & std::filesystem::perms::others_exec) !=
           std::filesystem::perms::none;
  };
  for (std::filesystem::path path = program;; path = path.parent_path()) {
    if (!others_may_enter(path)) return false;
    if (path == path.root_path()) return true;
  }
}

// Why the built program cannot be run as the user "nobody" here, or empty when it can.
inline std::string WhyNotRunAsNobody() {
  if (::geteuid() != 0) return "only an administrator can run the program as another user";
  if (!OthersMayRun(GroomIoProgram())) return "an ordinary user cannot reach the built program";
  return {};
}

// A file system mounted at a folder of its own for as long as the object lives. Where it cannot
// be mounted, `skip_reason` says why.
class Mount {
 public:
  enum class Kind { tmpfs, ext4, bindfs };

  // `source` is the folder a bindfs mount shows.
  explicit Mount(Kind kind, const std::filesystem::path& source = {}) {
    std::filesystem::create_directory(point());
    // World-searchable, so an ordinary user can reach what a test makes there.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    if (::geteuid() != 0) {
      skip_reason = "only an administrator can mount a file system";
      return;
    }
    std::vector<std::string> command;
    if (kind == Kind::tmpfs) command = {"/usr/bin/mount", "-t", "tmpfs", "none", point().string()};
    if (kind == Kind::bindfs) command = {"/usr/bin/bindfs", source.string(), point().string()};
    if (kind == Kind::ext4) {
      const std::string image = (dir_ / "image").string();
      const RunResult made = RunProgram({"/usr/sbin/mkfs.ext4", "-q", image, "16M"}, dir_.path());
      if (made.exit_status != 0) {
        skip_reason = "mkfs.ext4 failed: " + made.err;
        return;
      }
      command = {"/usr/bin/mount", "-o", "loop", image, point().string()};
    }
    const RunResult mounted = RunProgram(command, dir_.path());
    if (mounted.exit_status != 0) {
      skip_reason = "cannot mount " + command[0] + ": " + mounted.err;
      return;
    }
    mounted_ = true;
  }
  ~Mount() {
    if (mounted_) RunProgram({"/usr/bin/umount", point().string()}, dir_.path());
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

  std::filesystem::path point() const { return dir_ / "mount"; }
  std::string skip_reason;

 private:
  TempDir dir_;
  bool mounted_ = false;
};

}  // namespace test_support
