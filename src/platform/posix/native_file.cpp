#include "platform/native_file.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

std::error_code NativeFile::Close() {
  const int descriptor = static_cast<int>(std::exchange(handle_, kNoHandle));
  // After close fails with EINTR the descriptor is gone on Linux; it is never closed twice.
  if (::close(descriptor) != 0 && errno != EINTR) return {errno, std::generic_category()};
  return {};
}

void NativeFile::CloseQuietly() noexcept {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

}  // namespace platform
