// Prints the text the module gives a double for repr's, one line for each line of input that
// holds a double's 64 bits in hexadecimal: the Python tests hold it against repr itself.
#include "python/float_text.h"

#include <bit>
#include <cstdint>
#include <iostream>
#include <string>

int main() {
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    const auto bits = static_cast<std::uint64_t>(std::stoull(line, nullptr, 16));
    out.append(python::ReprText(std::bit_cast<double>(bits))).push_back('\n');
  }
  std::cout << out;
  return std::cout.good() ? 0 : 1;
}
