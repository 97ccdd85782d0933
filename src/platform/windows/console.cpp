#include "platform/console.h"

#include "platform/windows/win32.h"

#include <memory>
#include <shellapi.h>

namespace platform {
namespace {

// The handle's bytes go out as given: WriteFile does no newline translation (the C runtime's
// text mode is never involved). A console takes the text as UTF-16 instead, so that names
// outside ASCII show whatever the console's code page.
void WriteAllTo(DWORD which, std::string_view text) noexcept {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    try {
      const std::wstring wide = windows::WideFromUtf8(text);
      DWORD written = 0;
      ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } catch (const std::exception&) {
      // Out of memory for the conversion: the text is lost, as on a full stream.
    }
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
  // The narrow argv holds the arguments in the ANSI code page, which cannot express every
  // name; the wide command line can.
  int count = 0;
  const std::unique_ptr<wchar_t*, windows::LocalFreeDeleter> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) throw std::system_error(windows::LastError(), "command line");
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(windows::Utf8FromWide(wide.get()[i]));
  return arguments;
}

void WriteStandardOutput(std::string_view text) noexcept { WriteAllTo(STD_OUTPUT_HANDLE, text); }
void WriteStandardError(std::string_view text) noexcept { WriteAllTo(STD_ERROR_HANDLE, text); }

}  // namespace platform
