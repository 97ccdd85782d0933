#include "fileio/staged_output.h"

#include "fileio/file_system_error.h"
#include "fileio/path_status.h"
#include "fileio/temporary_name.h"
#include "platform/commit.h"
#include "platform/termination.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace fileio {
namespace {

constexpr const char* kNoDirectory = "Destination directory does not exist";

std::int64_t SteadyClockNanoseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// Opens the destination's directory, which was just found to be one; a directory that is
// gone or replaced since is reported as missing.
platform::OutputFolder OpenDestinationFolder(const std::filesystem::path& parent) {
  platform::OutputFolder folder;
  if (const std::error_code error = platform::OpenOutputFolder(parent, folder)) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
      throw std::runtime_error(kNoDirectory);
    }
    ThrowFileSystemError("status", error, parent);
  }
  return folder;
}

// Writes the content into the new temporary file and closes it; throws the caller's writing
// message when any write, the flush to storage or the close failed.
void WriteAndClose(OutputFileBuffer& file, const OutputMessages& messages,
                   const std::function<void(std::ostream&)>& write_content) {
  std::ostream out(&file);
  write_content(out);
  out.flush();
  const bool closed = file.Close();
  if (!closed || out.fail()) throw std::runtime_error(messages.write);
}

}  // namespace

StagedOutput::StagedOutput(std::filesystem::path destination, std::filesystem::path temporary_name,
                           platform::OutputFolder folder, Existing existing)
    : destination_(std::move(destination)),
      temporary_(destination_.parent_path() / temporary_name),
      destination_name_(destination_.filename()),
      temporary_name_(std::move(temporary_name)),
      folder_(std::move(folder)),
      existing_(existing) {}

StagedOutput::~StagedOutput() { Discard(); }

StagedOutput StagedOutput::Prepare(const std::filesystem::path& destination, Existing existing) {
  return Prepare(destination, SteadyClockNanoseconds(), existing);
}

StagedOutput StagedOutput::Prepare(const std::filesystem::path& destination, std::int64_t clock_nanoseconds,
                                   Existing existing) {
  if (existing == Existing::kKeep && ObjectExistsAt(destination)) ThrowDestinationExists(destination);
  if (existing == Existing::kReplace && std::filesystem::is_directory(QueryStatus(destination, "status"))) {
    ThrowDestinationExists(destination, FileCondition::kIsDirectory);
  }
  // parent_path drops the last element and the separators before it; "/name" gives "/".
  const std::filesystem::path parent = destination.parent_path();
  if (!std::filesystem::is_directory(QueryStatus(parent, "status"))) throw std::runtime_error(kNoDirectory);
  platform::OutputFolder folder = OpenDestinationFolder(parent);
  std::filesystem::path temporary_name =
      TemporaryName(destination.filename(), clock_nanoseconds, platform::MaxFileNameLength(folder));
  if (ObjectExistsIn(folder, temporary_name, parent / temporary_name)) {
    throw std::runtime_error("Temporary output collision");
  }
  // In a folder whose names cannot be removed the commit would fail and leave the temporary
  // file behind: the failure comes before it is created.
  if (const std::error_code error = platform::CheckNamesRemovable(folder)) {
    ThrowFileSystemError("rename", error, parent / temporary_name, destination);
  }
  return StagedOutput(destination, std::move(temporary_name), std::move(folder), existing);
}

std::unique_ptr<OutputFileBuffer> StagedOutput::CreateTemporary(std::error_code& error) {
  // Creation and arming are one step for a termination request: it finds either no file of
  // ours or an armed one.
  platform::TerminationHold hold;
  platform::FileIdentity identity;
  std::unique_ptr<OutputFileBuffer> file =
      OutputFileBuffer::CreateExclusive(folder_, temporary_name_, identity, error);
  if (!file) return nullptr;
  // A replacing output keeps the permissions of the file it replaces, as an edited file does.
  if (existing_ == Existing::kReplace) file->TakePermissionsOf(folder_, destination_name_);
  created_ = identity;
  platform::ArmRemovalOnTermination(folder_, temporary_name_, identity);
  return file;
}

void StagedOutput::Commit() {
  platform::FileIdentity committed;
  platform::CommitResult result;
  {
    platform::TerminationHold hold;
    const std::error_code error =
        existing_ == Existing::kReplace
            ? platform::CommitReplacing(folder_, temporary_name_, destination_name_)
            : platform::CommitNoReplace(folder_, temporary_name_, *created_, destination_name_, result);
    if (error) ThrowFileSystemError("rename", error, temporary_, destination_);
    if (existing_ == Existing::kReplace) result.outcome = platform::CommitOutcome::committed;
    if (result.outcome == platform::CommitOutcome::destination_taken) ThrowDestinationExists(destination_);
    // The output is in place: the run finishes, whatever termination request comes now.
    platform::DisarmAsCommitted();
    committed = *std::exchange(created_, std::nullopt);
  }
  if (const std::error_code error = platform::FlushFolder(folder_, destination_name_, committed)) {
    // A name that may not survive a power loss is no result: the destination goes again, but
    // only while it is still the file this run put there, and a link it replaced comes back. A
    // replaced file is gone already: the complete output stays in its place.
    if (existing_ == Existing::kKeep) platform::UndoCommit(folder_, destination_name_, committed, result);
    ThrowFileSystemError("flush", error, folder_.path);
  }
}

void StagedOutput::Discard() noexcept {
  if (!created_) return;
  platform::TerminationHold hold;
  platform::RemoveIfSameFile(folder_, temporary_name_, *created_);
  platform::DisarmRemovalOnTermination();
  created_.reset();
}

void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content, Existing existing) {
  // Leaving this scope by an error closes the file, then discards it (declaration order).
  StagedOutput staged = StagedOutput::Prepare(destination, existing);
  std::error_code error;
  const std::unique_ptr<OutputFileBuffer> file = staged.CreateTemporary(error);
  if (!file) {
    const FileCondition condition = ConditionOf(error);
    throw FileError(messages.create, condition == FileCondition::kPermission ? condition : FileCondition::kOther, error,
                    destination);
  }
  WriteAndClose(*file, messages, write_content);
  staged.Commit();
}

}  // namespace fileio
