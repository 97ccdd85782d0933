#pragma once
// Input admission: a regular file of at most 1 GiB, read as raw bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fileio {

inline constexpr std::uint64_t kMaxInputFileBytes = 1'073'741'824;

struct InputMessages {
  std::string missing;  // absent, not a regular file, or larger than kMaxInputFileBytes
  std::string open;     // the file cannot be opened for reading
};

// Opens `path` for binary reading after the admission tests.
std::ifstream AdmitInputFile(const std::filesystem::path& path, const InputMessages& messages);

// Admits `path` and reads it whole. The returned buffer holds the file's bytes followed by
// one NUL byte that is not part of the content (size() is the file size).
std::string ReadAdmittedInput(const std::filesystem::path& path, const InputMessages& messages);

}  // namespace fileio
