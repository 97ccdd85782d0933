#include "platform/windows/win32.h"

#include <algorithm>

namespace platform::windows {
namespace {

// Folders have the lower limit (file names of up to 12 characters must still fit), so both
// kinds of path get the prefix from that length on.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

}  // namespace

std::wstring SystemPath(const std::filesystem::path& path) {
  std::wstring text = path.native();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  if (text.size() < kLongPathFrom || !path.is_absolute() || text.starts_with(L"\\\\?\\") ||
      text.starts_with(L"\\\\.\\")) {
    return text;
  }
  // The system does not normalise a prefixed path, so it is normalised here.
  text = path.lexically_normal().native();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int wide_size = static_cast<int>(wide.size());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int utf8_size = static_cast<int>(utf8.size());
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, wide.data(), size);
  return wide;
}

}  // namespace platform::windows
