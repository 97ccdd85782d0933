#include "platform/console.h"

#include "platform/posix/descriptor.h"

#include <poll.h>
#include <unistd.h>

namespace platform {
namespace {

// One write call for the whole text whenever the system takes it whole (always for a pipe up
// to its atomic size, so lines of processes sharing a log do not interleave). A stream opened
// non-blocking that is full for the moment is waited for, as a blocking write would wait.
void WriteAllTo(int descriptor, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = posix::RetryOnInterrupt([&] { return ::write(descriptor, text.data(), text.size()); });
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{descriptor, POLLOUT, 0};
      if (posix::RetryOnInterrupt([&] { return ::poll(&writable, 1, -1); }) < 0) return;
      continue;
    }
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void WriteStandardOutput(std::string_view text) noexcept { WriteAllTo(STDOUT_FILENO, text); }
void WriteStandardError(std::string_view text) noexcept { WriteAllTo(STDERR_FILENO, text); }

}  // namespace platform
