#include "platform/path_status.h"

#include "platform/windows/win32.h"

namespace platform {
namespace {

using std::filesystem::file_type;

// Errors that mean nothing is at the path: no such file, no such folder on the way (also a
// file on the way), no such drive, server or share.
bool NamesNothing(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return true;
    default:
      return false;
  }
}

file_type TypeOf(DWORD attributes, DWORD kind) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return file_type::directory;
  switch (kind) {
    case FILE_TYPE_DISK:
      return file_type::regular;
    case FILE_TYPE_CHAR:
      return file_type::character;
    case FILE_TYPE_PIPE:
      return file_type::fifo;
    default:
      return file_type::unknown;
  }
}

// Without opening: for a file that another process holds without sharing. Links are not
// followed here, which matters little as a link can be opened whatever its target's sharing.
std::error_code StatusFromAttributes(const std::wstring& path, file_type& type) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return windows::LastError();
  type = TypeOf(data.dwFileAttributes, FILE_TYPE_DISK);
  return {};
}

}  // namespace

std::error_code StatusFollowingLinks(const std::filesystem::path& path, std::filesystem::file_type& type) {
  type = file_type::none;
  const std::wstring system_path = windows::SystemPath(path);
  if (system_path.empty()) {
    type = file_type::not_found;
    return {};
  }
  // Asking only for attributes opens the object whatever sharing its other users allow;
  // backup semantics let a folder be opened, and a link is followed to its target.
  const NativeFile file = windows::AdoptHandle(
      ::CreateFileW(system_path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) {
    const DWORD error = ::GetLastError();
    if (NamesNothing(error)) {
      type = file_type::not_found;
      return {};
    }
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
      return StatusFromAttributes(system_path, type);
    return windows::ErrorCode(error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(windows::HandleOf(file), &information)) {
    // Devices such as NUL answer no file information.
    information.dwFileAttributes = 0;
  }
  type = TypeOf(information.dwFileAttributes, ::GetFileType(windows::HandleOf(file)));
  return {};
}

// Windows takes long paths whole (SystemPath adds the prefix that lifts the classic limit).
std::error_code StatusInFolderFollowingLinks(const OutputFolder& folder, const std::filesystem::path& name,
                                             std::filesystem::file_type& type) {
  return StatusFollowingLinks(folder.path / name, type);
}

}  // namespace platform
