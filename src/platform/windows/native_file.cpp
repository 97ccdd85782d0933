/*
 * Closes the owned Windows handle, either reporting (Close) or ignoring (CloseQuietly) a failure.
 */
#include "platform/native_file.h"

#include "platform/windows/win32.h"

namespace platform {

std::error_code NativeFile::Close() {
  // Cleared before closing, so even a failed close leaves nothing owned.
  const HANDLE handle = reinterpret_cast<HANDLE>(std::exchange(handle_, kNoHandle));
  if (!::CloseHandle(handle)) return windows::LastError();
  return {};
}

void NativeFile::CloseQuietly() noexcept {
  if (handle_ != kNoHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
}

}  // namespace platform
