#include "platform/output_folder.h"

#include "platform/windows/win32.h"

#include <algorithm>

namespace platform {

using windows::AdoptHandle;
using windows::HandleOf;
using windows::LastError;
using windows::SystemPath;

namespace {

constexpr std::size_t kDefaultNameLength = 255;

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// Deletes the open file once its last handle is closed. Precondition: opened with DELETE.
bool DeleteOnClose(const NativeFile& file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(HandleOf(file), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

std::error_code OpenOutputFolder(const std::filesystem::path& path, OutputFolder& folder) {
  // Names in the folder are joined to its path. The folder is held open without delete
  // sharing, so it cannot be renamed or removed while an output is staged in it.
  NativeFile handle =
      AdoptHandle(::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsOpen()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return windows::ErrorCode(error);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(HandleOf(handle), &information)) return LastError();
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::make_error_code(std::errc::not_a_directory);
  }
  folder.path = path;
  folder.handle = std::move(handle);
  return {};
}

std::size_t MaxFileNameLength(const OutputFolder& folder) {
  DWORD longest = 0;
  if (!::GetVolumeInformationByHandleW(HandleOf(folder.handle), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) ||
      longest == 0) {
    return kDefaultNameLength;
  }
  return longest;
}

// Windows folders have no append-only flag; what a folder's permissions allow, the calls find out.
std::error_code CheckNamesRemovable(const OutputFolder&) { return {}; }

// A held folder is opened without delete sharing, so it cannot be removed while held.
bool FolderRemoved(const OutputFolder&) { return false; }

// Windows has no file without a name that could be given one later.
std::error_code CreateUnnamed(const OutputFolder&, NativeFile&, FileIdentity&) {
  return std::make_error_code(std::errc::not_supported);
}

std::error_code CreateExclusive(const OutputFolder& folder, const std::filesystem::path& name, NativeFile& file,
                                FileIdentity& identity) {
  // "file:stream" names a stream of "file": creating it would create "file" as well, and a
  // stream cannot be renamed into place.
  if (name.native().find(L':') != std::wstring::npos) return windows::ErrorCode(ERROR_INVALID_NAME);
  // CREATE_NEW fails on anything already there, a link included, which is not followed. Delete
  // sharing lets the termination handler remove the file while it is still open here.
  NativeFile created = AdoptHandle(::CreateFileW(SystemPath(folder.path / name).c_str(), GENERIC_WRITE | DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!created.IsOpen()) return LastError();
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(HandleOf(created), &information)) {
    const std::error_code error = LastError();
    DeleteOnClose(created);  // just created by this call
    return error;
  }
  file = std::move(created);
  identity = IdentityOf(information);
  return {};
}

// Windows files carry no POSIX permission bits; a replaced file's access list is not copied.
void TakePermissionsOf(const OutputFolder&, const std::filesystem::path&, const NativeFile&) noexcept {}

std::error_code WriteAll(const NativeFile& file, const char* data, std::size_t count) {
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;  // WriteFile counts in 32 bits
  while (count > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(count, kMostPerCall));
    if (!::WriteFile(HandleOf(file), data, chunk, &written, nullptr)) return LastError();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    data += written;
    count -= written;
  }
  return {};
}

std::error_code Seek(const NativeFile& file, std::int64_t offset, SeekOrigin origin, std::int64_t& position) {
  const DWORD method = origin == SeekOrigin::begin     ? FILE_BEGIN
                       : origin == SeekOrigin::current ? FILE_CURRENT
                                                       : FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER result{};
  if (!::SetFilePointerEx(HandleOf(file), distance, &result, method)) return LastError();
  position = result.QuadPart;
  return {};
}

std::error_code FlushToStorage(const NativeFile& file) {
  if (!::FlushFileBuffers(HandleOf(file))) return LastError();
  return {};
}

// Windows has no call that starts the flush without waiting for it.
void StartFlushToStorage(const NativeFile&) noexcept {}

// An open handle would stand in the way of the rename.
std::error_code HoldForCommit(const NativeFile&, NativeFile&) { return {}; }

Removal RemoveIfSameFile(const OutputFolder& folder, const std::filesystem::path& name,
                         const FileIdentity& identity) noexcept {
  try {
    return windows::RemoveIfSameFile(SystemPath(folder.path / name).c_str(), identity);
  } catch (const std::exception&) {
    return Removal::kept;  // no memory for the path
  }
}

namespace windows {

Removal RemoveIfSameFile(const wchar_t* path, const FileIdentity& identity) noexcept {
  // Opened, tested and deleted through one handle, so what is tested is what is deleted; a
  // link at the name is examined itself.
  const NativeFile file = AdoptHandle(::CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING,
                                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Removal::absent : Removal::kept;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(HandleOf(file), &information)) return Removal::kept;
  if (IdentityOf(information) != identity) return Removal::absent;
  return DeleteOnClose(file) ? Removal::removed : Removal::kept;
}

}  // namespace windows
}  // namespace platform
