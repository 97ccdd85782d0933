#pragma once
// Shared by the Windows implementations: handles, the last error as an error code, the wide
// path handed to the system, and UTF-8 conversions.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/native_file.h"
#include "platform/output_folder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::windows {

inline HANDLE HandleOf(const NativeFile& file) { return reinterpret_cast<HANDLE>(file.Handle()); }

inline NativeFile AdoptHandle(HANDLE handle) { return NativeFile(reinterpret_cast<NativeHandle>(handle)); }

inline std::error_code ErrorCode(DWORD error) { return {static_cast<int>(error), std::system_category()}; }

inline std::error_code LastError() { return ErrorCode(::GetLastError()); }

// The path as the wide string the file APIs take: '\' separators, and a path longer than the
// classic limit of 260 characters gets the "\\?\" prefix, which lifts that limit. Relative or
// already prefixed paths are passed as they are.
std::wstring SystemPath(const std::filesystem::path& path);

// Frees memory the system allocated for a result (LocalAlloc).
struct LocalFreeDeleter {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// Deletes the object at `path` (a link itself, not its target) only when it is the file
// `identity`; it goes once its last handle is closed.
Removal RemoveIfSameFile(const wchar_t* path, const FileIdentity& identity) noexcept;

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace platform::windows
