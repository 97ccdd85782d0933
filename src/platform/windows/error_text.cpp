#include "platform/error_text.h"

#include "platform/windows/win32.h"

#include <memory>

namespace platform {

std::string SystemErrorText(std::error_code error) {
  if (error.category() != std::system_category()) return error.message();
  wchar_t* buffer = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, windows::LocalFreeDeleter> owned(buffer);
  if (length == 0) return "Windows error " + std::to_string(error.value());
  std::wstring_view text(buffer, length);
  // The system's texts end in a line break (and some in a full stop), which would break the
  // one-line message or stand before the path.
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
    text.remove_suffix(1);
  }
  return windows::Utf8FromWide(text);
}

}  // namespace platform
