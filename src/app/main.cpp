// The program entry: runs the driver and turns any failure into the one error line.

#include "app/driver.h"
#include "platform/console.h"
#include "platform/termination.h"

#include <array>
#include <cstddef>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The error line is composed in this buffer, which needs no allocation (memory may have run
// out), and written with one call, so lines of jobs that share one log do not interleave. A
// line longer than the buffer goes out in buffer-sized pieces.
class ErrorLineWriter {
 public:
  void Append(std::string_view text) {
    for (const char c : text) Put(c);
  }
  // A line break inside the message (names and paths come from the input and may hold one)
  // is written as the two characters \n or \r, so the line stays one line.
  void AppendEscaped(std::string_view message) {
    for (const char c : message) {
      if (c == '\n') {
        Append("\\n");
      } else if (c == '\r') {
        Append("\\r");
      } else {
        Put(c);
      }
    }
  }
  void Flush() {
    platform::WriteStandardError({buffer_.data(), used_});
    used_ = 0;
  }

 private:
  void Put(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }

  std::array<char, 65536> buffer_;
  std::size_t used_ = 0;
};

void ReportError(std::string_view message) {
  static ErrorLineWriter line;
  line.Append("MIRAVEL_GROOM_IO_ERROR: ");
  line.AppendEscaped(message);
  line.Append("\n");
  line.Flush();
}

}  // namespace

int main(int argc, char** argv) {
  platform::InstallTerminationHandling();
  try {
    const std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    std::ostringstream out;
    app::RunCommandLine(arguments, out);
    // The result is complete and durable by now: a closed or full standard output changes nothing.
    platform::WriteStandardOutput(out.view());
    return 0;
  } catch (const std::exception& error) {
    ReportError(error.what());
    return 2;
  }
}
