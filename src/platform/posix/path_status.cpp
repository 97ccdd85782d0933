/*
 * Reports the file type behind a path, or behind a name in a held folder, following symbolic
 * links. A missing object comes back as not_found with no error.
 */
#include "platform/path_status.h"

#include "platform/posix/descriptor.h"

namespace platform {

using std::filesystem::file_type;

std::error_code StatusFollowingLinks(const std::filesystem::path& path, file_type& type) {
  std::error_code error;
  type = std::filesystem::status(path, error).type();
  // ENOENT and ENOTDIR come back as not_found together with their error.
  if (type == file_type::not_found) return {};
  return error;
}

std::error_code StatusInFolderFollowingLinks(const OutputFolder& folder, const std::filesystem::path& name,
                                             file_type& type) {
  struct stat status {};
  // Flags of 0 make fstatat follow links, so a dangling link gives ENOENT and counts as not found.
  if (::fstatat(posix::Descriptor(folder.handle), name.c_str(), &status, 0) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return posix::LastError();
    type = file_type::not_found;
    return {};
  }
  // S_IFLNK cannot appear here because links were followed, and any unlisted kind maps to unknown.
  switch (status.st_mode & S_IFMT) {
    case S_IFREG: type = file_type::regular; break;
    case S_IFDIR: type = file_type::directory; break;
    case S_IFCHR: type = file_type::character; break;
    case S_IFBLK: type = file_type::block; break;
    case S_IFIFO: type = file_type::fifo; break;
    case S_IFSOCK: type = file_type::socket; break;
    default: type = file_type::unknown; break;
  }
  return {};
}

}  // namespace platform
