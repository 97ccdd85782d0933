/*
 * Anchors all output work on one descriptor for the output folder, which OpenOutputFolder must
 * open first. Files are created in that folder either unnamed (O_TMPFILE) or exclusively under a
 * name, and each comes back with its device and inode identity. Later removals compare that
 * identity before unlinking, so a name that now holds another file is left alone. The remaining
 * calls write to, seek in, flush and duplicate the created file, and report the folder's name
 * limit, its append-only flag and whether it has been removed.
 */
#include "platform/output_folder.h"

#include "platform/posix/descriptor.h"

#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using posix::Descriptor;
using posix::IdentityOf;
using posix::LastError;
using posix::RetryOnInterrupt;

std::error_code OpenOutputFolder(const std::filesystem::path& path, OutputFolder& folder) {
  // A readable descriptor is tried first because the folder flush and the commit lock need one,
  // and neither works through a path handle.
  int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  // A folder that may be written but not listed cannot be opened for reading; a path handle
  // still anchors the names in it (it only cannot be flushed).
  if (descriptor < 0 && errno == EACCES) descriptor = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  if (descriptor < 0) return LastError();
  folder.path = path;
  folder.handle = NativeFile(descriptor);
  return {};
}

std::size_t MaxFileNameLength(const OutputFolder& folder) {
  const long limit = ::fpathconf(Descriptor(folder.handle), _PC_NAME_MAX);
  // Falls back to NAME_MAX when fpathconf gives -1, which it does both for no set limit and for an
  // error.
  return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

std::error_code CheckNamesRemovable(const OutputFolder& folder) {
  int flags = 0;
  // If the ioctl fails, for example on a file system without attribute flags, the folder counts as
  // removable. EPERM comes back only when the flags were read and show append-only.
  if (::ioctl(Descriptor(folder.handle), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  return {};
}

bool FolderRemoved(const OutputFolder& folder) {
  struct stat status {};
  // A folder deleted while held keeps a valid descriptor, but its link count drops to zero. A
  // failed fstat reads as not removed.
  return ::fstat(Descriptor(folder.handle), &status) == 0 && status.st_nlink == 0;
}

std::error_code CreateUnnamed(const OutputFolder& folder, NativeFile& file, FileIdentity& identity) {
#ifdef O_TMPFILE
  // The file gets a name only later, when the commit links it into the folder.
  const int descriptor = RetryOnInterrupt(
      [&] { return ::openat(Descriptor(folder.handle), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666); });
  if (descriptor < 0) return LastError();
  NativeFile created(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return LastError();
  // The commit names the file through /proc where the system refuses to name it through its
  // handle alone: without /proc the named file is the way.
  struct stat named {};
  if (::stat(posix::ProcessFdPath(descriptor).c_str(), &named) != 0) return LastError();
  // stat follows the /proc link to the open file. A different device or inode means that path does
  // not lead back to this file, so an unnamed file is refused.
  if (IdentityOf(named) != IdentityOf(status)) return std::make_error_code(std::errc::not_supported);
  file = std::move(created);
  // The identity recorded here is what later removals compare against.
  identity = IdentityOf(status);
  return {};
#else
  return std::make_error_code(std::errc::not_supported);
#endif
}

std::error_code CreateExclusive(const OutputFolder& folder, const std::filesystem::path& name, NativeFile& file,
                                FileIdentity& identity) {
  const int at = Descriptor(folder.handle);
  // O_EXCL makes creation fail with EEXIST on anything at the name, a dangling symbolic link
  // included, so an existing object is never opened or followed.
  const int descriptor = RetryOnInterrupt(
      [&] { return ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
  if (descriptor < 0) return LastError();
  NativeFile created(descriptor);
  struct stat status {};
  // Without an identity, the file could not later be removed by identity, so it is removed here
  // instead.
  if (::fstat(descriptor, &status) != 0) {
    const std::error_code error = LastError();
    ::unlinkat(at, name.c_str(), 0);  // just created by this call, under this name
    return error;
  }
  file = std::move(created);
  identity = IdentityOf(status);
  return {};
}

void TakePermissionsOf(const OutputFolder& folder, const std::filesystem::path& name, const NativeFile& file) noexcept {
  struct stat status {};
  // A link is not followed, so only a regular file at the name lends its mode. The mask drops the
  // setuid, setgid and sticky bits. Otherwise the file keeps its creation mode, which is 0666 less
  // the umask.
  if (::fstatat(Descriptor(folder.handle), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISREG(status.st_mode)) ::fchmod(Descriptor(file), status.st_mode & 0777);
}

std::error_code WriteAll(const NativeFile& file, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t written = RetryOnInterrupt([&] { return ::write(Descriptor(file), data, count); });
    if (written < 0) return LastError();
    // Zero bytes written for a nonzero count would make the loop spin forever, so it is reported
    // as an I/O error instead.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    count -= static_cast<std::size_t>(written);
  }
  return {};
}

std::error_code Seek(const NativeFile& file, std::int64_t offset, SeekOrigin origin, std::int64_t& position) {
  const int whence = origin == SeekOrigin::begin ? SEEK_SET : origin == SeekOrigin::current ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(Descriptor(file), static_cast<off_t>(offset), whence);
  if (result < 0) return LastError();
  position = static_cast<std::int64_t>(result);
  return {};
}

std::error_code FlushToStorage(const NativeFile& file) {
  if (RetryOnInterrupt([&] { return ::fsync(Descriptor(file)); }) != 0) return LastError();
  return {};
}

// Offset 0 with length 0 starts writeback of the whole file without waiting, and its result is
// ignored. Only FlushToStorage waits for the data.
void StartFlushToStorage([[maybe_unused]] const NativeFile& file) noexcept {
#if defined(__linux__)
  ::sync_file_range(Descriptor(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code HoldForCommit(const NativeFile& file, NativeFile& held) {
  // The copy has close-on-exec set and refers to the same open file, so it stays usable after the
  // original is closed.
  const int descriptor = ::fcntl(Descriptor(file), F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) return LastError();
  held = NativeFile(descriptor);
  return {};
}

Removal RemoveIfSameFile(const OutputFolder& folder, const std::filesystem::path& name,
                         const FileIdentity& identity) noexcept {
  return posix::RemoveIfIdentity(Descriptor(folder.handle), name.c_str(), identity);
}

}  // namespace platform
