#pragma once
// The process's command line and its standard streams.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments after the program name, as UTF-8 (on Windows from the wide command line).
[[nodiscard]] std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Writes `text` to standard output or standard error in one call, bytes as given (no newline
// translation). A closed stream, or a device that refuses the text (a full disk), is ignored:
// the text is then lost. A stream that is full for the moment (a pipe opened non-blocking) is
// waited for, as a blocking write waits.
void WriteStandardOutput(std::string_view text) noexcept;
void WriteStandardError(std::string_view text) noexcept;

}  // namespace platform
