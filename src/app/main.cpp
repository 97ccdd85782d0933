// The program entry: runs the driver and turns any failure into the one error line.

#include "app/driver.h"
#include "platform/console.h"
#include "platform/termination.h"

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kErrorPrefix = "MIRAVEL_GROOM_IO_ERROR: ";

// The message as one line: a line break inside it (names and paths come from the input and may
// hold one) is written as the two characters \n or \r.
std::string ErrorLine(std::string_view message) {
  std::string line(kErrorPrefix);
  line.reserve(line.size() + message.size() + 1);
  for (const char c : message) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  line += '\n';
  return line;
}

// The whole line goes out in one write, so lines of jobs that share one log do not interleave.
// If even the line cannot be composed (memory ran out), the message goes out in pieces.
void ReportError(std::string_view message) noexcept {
  try {
    platform::WriteStandardError(ErrorLine(message));
  } catch (const std::exception&) {
    platform::WriteStandardError(kErrorPrefix);
    platform::WriteStandardError(message);
    platform::WriteStandardError("\n");
  }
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
