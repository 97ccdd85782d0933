#pragma once
// The driver sequence for one command line: version query, argument count, absolute paths,
// path tests, then the conversion named by the operation word.

#include <ostream>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kUsageMessage =
    "Usage: miravel_groom_io write input.json output.abc | read input.abc output.json";

// Precondition: `arguments` are those after the program name. On success writes the version
// banner or "OK\n" to `out`; every failure is thrown as a std::exception with one message and
// nothing is written to `out`.
void RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace app
