// The program entry: runs the driver and turns any failure into the one error line.

#include "app/driver.h"

#include <exception>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes the message as one line: a line break inside it (names and paths come from the input
// and may hold one) is written as the two characters \n or \r. Nothing is allocated, so this
// also works after memory ran out.
void WriteOneLine(std::ostream& out, std::string_view message) {
  for (const char c : message) {
    if (c == '\n') {
      out << "\\n";
    } else if (c == '\r') {
      out << "\\r";
    } else {
      out.put(c);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    app::RunCommandLine(arguments, std::cout);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "MIRAVEL_GROOM_IO_ERROR: ";
    WriteOneLine(std::cerr, error.what());
    std::cerr << "\n";
    return 2;
  }
}
