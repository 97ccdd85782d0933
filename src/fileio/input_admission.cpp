#include "fileio/input_admission.h"

#include "fileio/file_system_error.h"
#include "fileio/path_status.h"

#include <stdexcept>

namespace fileio {

// Tests type and size before the file is opened, so nothing is read from a refused input.
AdmittedFile AdmitSizedInputFile(const std::filesystem::path& path, const InputMessages& messages) {
  if (!std::filesystem::is_regular_file(QueryStatus(path, "status"))) {
    throw std::runtime_error(messages.missing);
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) ThrowFileSystemError("file_size", error, path);
  if (size > kMaxInputFileBytes) throw std::runtime_error(messages.missing);

  AdmittedFile file{std::ifstream(path, std::ios::in | std::ios::binary), size};
  if (!file.stream.good()) throw std::runtime_error(messages.open);
  return file;
}

std::ifstream AdmitInputFile(const std::filesystem::path& path, const InputMessages& messages) {
  return std::move(AdmitSizedInputFile(path, messages).stream);
}

InputBytes ReadAdmittedInput(const std::filesystem::path& path, const InputMessages& messages) {
  AdmittedFile file = AdmitSizedInputFile(path, messages);
  // The admitted size bounds the allocation; a file that has shrunk since is read as it is now,
  // growth beyond the admitted size is not read. The read fills the buffer, so it is not
  // cleared first.
  const auto capacity = static_cast<std::size_t>(file.size);
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity + 1);
  file.stream.read(bytes.get(), static_cast<std::streamsize>(capacity));
  if (file.stream.bad()) throw std::runtime_error(messages.open);
  const auto size = static_cast<std::size_t>(file.stream.gcount());
  bytes[size] = '\0';
  return InputBytes(std::move(bytes), size);
}

}  // namespace fileio
