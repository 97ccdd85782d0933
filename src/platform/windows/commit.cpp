#include "platform/commit.h"

#include "platform/windows/win32.h"

namespace platform {

// MoveFileExW without MOVEFILE_REPLACE_EXISTING fails on anything at the destination (on a
// case-insensitive file system also a name that differs only in case); MOVEFILE_WRITE_THROUGH
// returns only once the rename is on storage, so the folder needs no flush afterwards.
//
// A dangling symbolic link at the destination counts as taken here: Windows has neither a
// rename that replaces only a link nor an exchange of two names, and removing the link before
// the rename would let whatever appears at the name in between be mistaken for it.
std::error_code CommitNoReplace(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const FileIdentity&, const std::filesystem::path& destination,
                                CommitResult& result) {
  result = {};
  const std::wstring from = windows::SystemPath(folder.path / temporary);
  const std::wstring to = windows::SystemPath(folder.path / destination);
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    result.outcome = CommitOutcome::committed;
    return {};
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return windows::ErrorCode(error);
  return {};
}

// Never called: CreateUnnamed makes no file here.
std::error_code CommitUnnamedNoReplace(const OutputFolder&, const NativeFile&, const std::filesystem::path&,
                                       const std::filesystem::path&, CommitResult& result) {
  result = {};
  return std::make_error_code(std::errc::not_supported);
}

std::error_code CommitReplacing(const OutputFolder& folder, const std::filesystem::path& temporary,
                                const std::filesystem::path& destination) {
  const std::wstring from = windows::SystemPath(folder.path / temporary);
  const std::wstring to = windows::SystemPath(folder.path / destination);
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return windows::ErrorCode(::GetLastError());
}

std::error_code FlushFolder(const OutputFolder&, const NativeFile&) { return {}; }

// No link is ever replaced here: taking a commit back is removing its file.
Removal UndoCommit(const OutputFolder& folder, const std::filesystem::path& destination, const FileIdentity& committed,
                   const CommitResult&) noexcept {
  return RemoveIfSameFile(folder, destination, committed);
}

}  // namespace platform
