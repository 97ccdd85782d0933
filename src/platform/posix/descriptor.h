#pragma once
// Shared by the POSIX implementations: descriptors and errno as error codes.

#include "platform/native_file.h"

#include <cerrno>
#include <system_error>

namespace platform::posix {

inline int Descriptor(const NativeFile& file) { return static_cast<int>(file.Handle()); }

inline std::error_code LastError() { return {errno, std::generic_category()}; }

// Runs a system call again while it is interrupted by a signal.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace platform::posix
