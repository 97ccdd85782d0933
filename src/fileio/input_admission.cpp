#include "fileio/input_admission.h"

#include "fileio/file_system_error.h"
#include "fileio/path_status.h"
#include "platform/input_file.h"
#include "platform/memory_advice.h"

#include <stdexcept>

namespace fileio {
namespace {

// Chooses the message for an input that could not be opened. The path is examined only to
// word the message; nothing is read through it.
[[noreturn]] void ThrowOpenFailure(const std::filesystem::path& path, std::error_code error,
                                   const InputMessages& messages) {
  const FileCondition condition = ConditionOf(error);
  if (std::filesystem::is_regular_file(QueryStatus(path, "status"))) {
    throw FileError(messages.open, condition == FileCondition::kPermission ? condition : FileCondition::kOther, error,
                    path);
  }
  throw FileError(messages.missing, condition == FileCondition::kNotFound ? condition : FileCondition::kOther, error,
                  path);
}

}  // namespace

AdmittedFile AdmitInputFile(const std::filesystem::path& path, const InputMessages& messages) {
  AdmittedFile admitted;
  if (const std::error_code error = platform::OpenForReading(path, admitted.file)) {
    ThrowOpenFailure(path, error, messages);
  }
  platform::OpenedFileFacts facts;
  if (const std::error_code error = platform::QueryOpenedFile(admitted.file, facts)) {
    ThrowFileSystemError("status", error, path);
  }
  if (!facts.is_regular || facts.size > kMaxInputFileBytes) throw std::runtime_error(messages.missing);
  admitted.size = facts.size;
  return admitted;
}

InputBytes ReadAdmittedInput(const std::filesystem::path& path, const InputMessages& messages) {
  const AdmittedFile admitted = AdmitInputFile(path, messages);
  // The admitted size bounds the allocation; a file that has shrunk since is read as it is now,
  // growth beyond the admitted size is not read. The read fills the buffer, so it is not
  // cleared first.
  const auto capacity = static_cast<std::size_t>(admitted.size);
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  platform::AdviseHugePages(bytes.get(), capacity);
  std::size_t size = 0;
  if (platform::ReadUpTo(admitted.file, bytes.get(), capacity, size)) throw std::runtime_error(messages.open);
  return InputBytes(std::move(bytes), size);
}

}  // namespace fileio
