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
  return StagedOutput(destination, std::move(temporary_name), std::move(folder), existing);
}

std::unique_ptr<OutputFileBuffer> StagedOutput::CreateTemporary(std::error_code& error) {
  platform::FileIdentity identity;
  // Replacing needs a name to rename; an unnamed file can only be given a free one.
  if (existing_ == Existing::kKeep) {
    if (std::unique_ptr<OutputFileBuffer> file = OutputFileBuffer::CreateUnnamed(folder_, identity, held_)) {
      unnamed_ = identity;
      return file;
    }
  }
  // In a folder whose names cannot be removed the commit would fail and leave the temporary
  // file behind: the failure comes before it is created.
  if (const std::error_code removable = platform::CheckNamesRemovable(folder_)) {
    ThrowCommitError("rename", removable, true);
  }
  // Creation and arming are one step for a termination request: it finds either no file of
  // ours or an armed one.
  platform::TerminationHold hold;
  std::unique_ptr<OutputFileBuffer> file =
      OutputFileBuffer::CreateExclusive(folder_, temporary_name_, identity, held_, error);
  if (!file) return nullptr;
  // A replacing output keeps the permissions of the file it replaces, as an edited file does.
  if (existing_ == Existing::kReplace) file->TakePermissionsOf(folder_, destination_name_);
  created_ = identity;
  platform::ArmRemovalOnTermination(folder_, temporary_name_, identity);
  return file;
}

void StagedOutput::ThrowCommitError(std::string_view operation, std::error_code error, bool named) const {
  // A folder removed meanwhile explains any failure, and any name found taken, in it.
  if (platform::FolderRemoved(folder_)) throw std::runtime_error(kNoDirectory);
  if (named) ThrowFileSystemError(operation, error, temporary_, destination_);
  ThrowFileSystemError(operation, error, destination_);
}

void StagedOutput::Commit() {
  const platform::FileIdentity committed = unnamed_.value_or(created_.value_or(platform::FileIdentity{}));
  platform::CommitResult result;
  {
    platform::TerminationHold hold;
    std::error_code error;
    if (unnamed_) {
      error = platform::CommitUnnamedNoReplace(folder_, held_, temporary_name_, destination_name_, result);
      if (result.named_temporary) {
        created_ = committed;
        platform::ArmRemovalOnTermination(folder_, temporary_name_, committed);
      }
    } else if (existing_ == Existing::kReplace) {
      error = platform::CommitReplacing(folder_, temporary_name_, destination_name_);
      if (!error) result.outcome = platform::CommitOutcome::committed;
    } else {
      error = platform::CommitNoReplace(folder_, temporary_name_, committed, destination_name_, result);
    }
    if (error) {
      output_at_destination_ = result.outcome == platform::CommitOutcome::committed || result.displaced;
      displaced_to_temporary_ = result.displaced;
      ThrowCommitError("rename", error, !unnamed_ || result.named_temporary);
    }
    if (result.outcome == platform::CommitOutcome::destination_taken) {
      if (platform::FolderRemoved(folder_)) throw std::runtime_error(kNoDirectory);
      ThrowDestinationExists(destination_);
    }
    // The output is in place: the run finishes, whatever termination request comes now.
    platform::DisarmAsCommitted();
    created_.reset();
    unnamed_.reset();
  }
  if (const std::error_code error = platform::FlushFolder(folder_, held_)) {
    // A name that may not survive a power loss is no result: the destination goes again, but
    // only while it is still the file this run put there, and a link it replaced comes back. A
    // replaced file is gone already: the complete output stays in its place.
    output_at_destination_ = existing_ == Existing::kKeep && platform::UndoCommit(folder_, destination_name_, committed,
                                                                                  result) == platform::Removal::kept;
    ThrowFileSystemError("flush", error, folder_.path);
  }
}

void StagedOutput::Discard() noexcept {
  if (!created_) return;
  platform::TerminationHold hold;
  output_at_temporary_ = platform::RemoveIfSameFile(folder_, temporary_name_, *created_) == platform::Removal::kept;
  platform::DisarmRemovalOnTermination();
  created_.reset();
}

std::string StagedOutput::LeftBehind() const {
  std::string items;
  const auto add = [&](const std::filesystem::path& path, const char* what) {
    items.append(items.empty() ? "; left behind: " : ", ").append(Quoted(path)).append(" (").append(what).append(")");
  };
  if (output_at_destination_) add(destination_, "this run's output");
  if (output_at_temporary_) add(temporary_, "this run's output");
  if (displaced_to_temporary_) add(temporary_, "what was at the destination");
  return items;
}

void WriteStagedFile(const std::filesystem::path& destination, const OutputMessages& messages,
                     const std::function<void(std::ostream&)>& write_content, Existing existing) {
  StagedOutput staged = StagedOutput::Prepare(destination, existing);
  std::error_code error;
  std::unique_ptr<OutputFileBuffer> file = staged.CreateTemporary(error);
  if (!file) {
    const FileCondition condition = ConditionOf(error);
    throw FileError(messages.create, condition == FileCondition::kPermission ? condition : FileCondition::kOther, error,
                    destination);
  }
  try {
    WriteAndClose(*file, messages, write_content);
    staged.Commit();
  } catch (const std::runtime_error& failure) {
    // The file is closed before it is discarded.
    file.reset();
    staged.Discard();
    const std::string left = staged.LeftBehind();
    if (left.empty()) throw;
    const auto* file_error = dynamic_cast<const FileError*>(&failure);
    if (!file_error) throw FileError(failure.what() + left, FileCondition::kOther);
    throw FileError(failure.what() + left, file_error->condition, file_error->error, file_error->path,
                    file_error->second_path);
  }
}

}  // namespace fileio
