#pragma once
// Opening an input so that everything about it is decided from the opened file itself: a path
// that changes after the open no longer matters.

#include "platform/native_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

// Opens `path` for reading. The open never waits (a FIFO or device at the path does not hang
// the process) and the file is not inherited by child processes.
[[nodiscard]] std::error_code OpenForReading(const std::filesystem::path& path, NativeFile& file);

struct OpenedFileFacts {
  bool is_regular = false;
  std::uint64_t size = 0;  // meaningful for a regular file only
};

// Precondition: `file` is open.
[[nodiscard]] std::error_code QueryOpenedFile(const NativeFile& file, OpenedFileFacts& facts);

// Reads into `data` until `count` bytes are read or the file ends; `read` is the number of bytes
// read, also when an error ends the reading. Precondition: `file` is open for reading.
[[nodiscard]] std::error_code ReadUpTo(const NativeFile& file, char* data, std::size_t count, std::size_t& read);

}  // namespace platform
