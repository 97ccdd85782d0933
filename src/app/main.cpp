// The program entry: runs the driver and turns any failure into the one error line.

#include "app/driver.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    app::RunCommandLine(arguments, std::cout);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "MIRAVEL_GROOM_IO_ERROR: " << error.what() << "\n";
    return 2;
  }
}
