#include "platform/input_file.h"

#include "platform/windows/win32.h"

#include <algorithm>

namespace platform {

using windows::HandleOf;
using windows::LastError;

std::error_code OpenForReading(const std::filesystem::path& path, NativeFile& file) {
  // Others may go on reading, writing, renaming or deleting the file. A pipe or device that
  // is busy fails at once instead of waiting; the handle is not inherited (no security
  // attributes).
  const HANDLE handle = ::CreateFileW(windows::SystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file = windows::AdoptHandle(handle);
  return {};
}

std::error_code QueryOpenedFile(const NativeFile& file, OpenedFileFacts& facts) {
  facts = {};
  if (::GetFileType(HandleOf(file)) != FILE_TYPE_DISK) return {};  // a device or a pipe
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(HandleOf(file), &information)) return LastError();
  facts.is_regular = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  facts.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  return {};
}

std::error_code ReadUpTo(const NativeFile& file, char* data, std::size_t count, std::size_t& read) {
  constexpr std::size_t kMostPerCall = std::size_t{1} << 30;  // ReadFile counts in 32 bits
  read = 0;
  while (read < count) {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(count - read, kMostPerCall));
    if (!::ReadFile(HandleOf(file), data + read, wanted, &got, nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (got == 0) break;
    read += got;
  }
  return {};
}

}  // namespace platform
