#pragma once
// The folder an output is staged in, and the files created in it. Where the platform allows,
// the folder is held open, so that creating the temporary file, the commit and the flush of the
// folder all act on the same folder even if a path on the way to it changes meanwhile.

#include "platform/native_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

struct OutputFolder {
  std::filesystem::path path;  // the folder's path, as given
  NativeFile handle;           // held open where the platform allows, otherwise not open
};

// The identity of a file that stays the same under any name (device and file number).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Opens the folder at `path`. Fails with "no such file or directory" or "not a directory" when
// there is no folder there.
[[nodiscard]] std::error_code OpenOutputFolder(const std::filesystem::path& path, OutputFolder& folder);

// The longest file name the folder accepts, in units of the platform's path characters.
[[nodiscard]] std::size_t MaxFileNameLength(const OutputFolder& folder);

// Fails with "operation not permitted" when a name made in the folder could be neither renamed
// nor removed (an append-only folder), so that a file created there could only stay under the
// name it was created with. A folder whose flags cannot be read (a file system without them, or
// a folder that may be written but not read) passes.
std::error_code CheckNamesRemovable(const OutputFolder& folder);

// True when the held folder has been removed since it was opened (where the platform can tell).
[[nodiscard]] bool FolderRemoved(const OutputFolder& folder);

// Creates a file without a name in the folder for writing, and tells its identity. It vanishes
// with its last handle unless the commit gives it a name, so nothing of it can outlive the run.
// Fails where the platform or the folder's file system offers no such file; a named file is
// the way there.
[[nodiscard]]
std::error_code CreateUnnamed(const OutputFolder& folder, NativeFile& file, FileIdentity& identity);

// Creates the new file `name` in the folder for writing and tells its identity; fails when
// anything (a file, a link, a dangling link) is already there, so nothing already there is
// opened or followed.
[[nodiscard]]
std::error_code CreateExclusive(const OutputFolder& folder, const std::filesystem::path& name, NativeFile& file,
                                FileIdentity& identity);

// Gives `file` the permission bits (read, write, execute of owner, group and others) of the
// regular file `name` in the folder, not following a link; nothing when no regular file is
// there or the platform has no such bits. A failure leaves the file's own bits.
void TakePermissionsOf(const OutputFolder& folder, const std::filesystem::path& name, const NativeFile& file) noexcept;

// Writes all `count` bytes. Precondition: `file` is open for writing.
[[nodiscard]] std::error_code WriteAll(const NativeFile& file, const char* data, std::size_t count);

enum class SeekOrigin { begin, current, end };
// Moves the file position; `position` receives the new one. Precondition: `file` is open.
[[nodiscard]]
std::error_code Seek(const NativeFile& file, std::int64_t offset, SeekOrigin origin, std::int64_t& position);

// Makes the file's content durable on its storage. Precondition: `file` is open for writing.
[[nodiscard]] std::error_code FlushToStorage(const NativeFile& file);

// Starts writing what the file holds so far to its storage without waiting for it, so that
// FlushToStorage finds less left to wait for; does nothing where the platform cannot. Its
// failures are left for FlushToStorage to report.
void StartFlushToStorage(const NativeFile& file) noexcept;

// A second handle on `file` that stays open after the writing one is closed, so the commit can
// still name and flush the file without opening it again (which its permissions may refuse).
// Where the commit needs none (Windows, whose open handles would stand in the rename's way),
// `held` stays closed.
[[nodiscard]] std::error_code HoldForCommit(const NativeFile& file, NativeFile& held);

enum class Removal {
  removed,  // the name was the file and is gone
  absent,   // the name is not there, or is another object now
  kept,     // the name is still the file: it could not be removed
};

// Removes `name` from the folder only when it is still the file `identity` names.
Removal RemoveIfSameFile(const OutputFolder& folder, const std::filesystem::path& name,
                         const FileIdentity& identity) noexcept;

}  // namespace platform
