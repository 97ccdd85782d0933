#include "fileio/staged_output.h"

#include "fileio/file_system_error.h"
#include "fileio/output_file.h"
#include "fileio/path_status.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace fileio {
namespace {

constexpr const char* kDestinationExists = "Destination exists; choose a new filename";

std::int64_t SteadyClockNanoseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// True when `path` is a symbolic link whose target does not exist.
bool IsDanglingLink(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) &&
         QueryStatus(path, "exists").type() == std::filesystem::file_type::not_found;
}

// Renames without replacing; returns 0 or the errno of the failure. Where the file system
// has no such rename, a hard link followed by removing the old name gives the same guarantee.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // The destination is complete now; a temporary name that cannot be removed is only litter.
  ::unlink(from.c_str());
  return 0;
}

[[noreturn]] void ThrowRenameError(int error, const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  ThrowFileSystemError("rename", std::error_code(error, std::generic_category()), from, to);
}

// Writes the content into the new temporary file and closes it; throws the caller's writing
// message when any write or the close failed. The file is closed on every path out.
void WriteAndClose(std::unique_ptr<OutputFileBuffer> file, const OutputMessages& messages,
                   const std::function<void(std::ostream&)>& write_content) {
  std::ostream out(file.get());
  write_content(out);
  out.flush();
  const bool closed = file->Close();
  if (!closed || out.fail()) throw std::runtime_error(messages.write);
}

}  // namespace

StagedOutput::StagedOutput(std::filesystem::path destination, std::filesystem::path temporary)
    : destination_(std::move(destination)), temporary_(std::move(temporary)) {}

StagedOutput StagedOutput::Prepare(const std::filesystem::path& destination) {
  return Prepare(destination, SteadyClockNanoseconds());
}

StagedOutput StagedOutput::Prepare(const std::filesystem::path& destination, std::int64_t clock_nanoseconds) {
  if (ObjectExistsAt(destination)) throw std::runtime_error(kDestinationExists);
  // parent_path drops the last element and the separators before it; "/name" gives "/".
  const std::filesystem::path parent = destination.parent_path();
  if (!std::filesystem::is_directory(QueryStatus(parent, "status"))) {
    throw std::runtime_error("Destination directory does not exist");
  }
  std::filesystem::path temporary = destination;
  temporary += ".tmp_" + std::to_string(clock_nanoseconds);
  if (ObjectExistsAt(temporary)) throw std::runtime_error("Temporary output collision");
  return StagedOutput(destination, std::move(temporary));
}

void StagedOutput::Commit() {
  const int error = RenameNoReplace(temporary_, destination_);
  if (error == 0) return;
  if (error != EEXIST) ThrowRenameError(error, temporary_, destination_);
  if (!IsDanglingLink(destination_)) throw std::runtime_error(kDestinationExists);
  // rename replaces the link itself; its missing target is never created.
  if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    ThrowRenameError(errno, temporary_, destination_);
  }
}

void StagedOutput::Discard() noexcept {
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content) {
  StagedOutput staged = StagedOutput::Prepare(destination);
  // Exclusive creation: whatever took the temporary name since Prepare is not ours to remove.
  std::unique_ptr<OutputFileBuffer> file = OutputFileBuffer::CreateExclusive(staged.TemporaryPath());
  if (!file) throw std::runtime_error(messages.create);
  try {
    WriteAndClose(std::move(file), messages, write_content);
    staged.Commit();
  } catch (...) {
    staged.Discard();
    throw;
  }
}

}  // namespace fileio
