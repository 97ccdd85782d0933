// The program entry: runs the driver and turns any failure into the one error line.

#include "app/driver.h"
#include "app/error_line.h"
#include "platform/console.h"
#include "platform/termination.h"

#include <array>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Static, so that reporting needs no allocation and no large stack frame.
std::array<char, 65536> error_line;

void ReportError(std::string_view message) {
  platform::WriteStandardError({error_line.data(), app::ComposeErrorLine(message, error_line)});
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
