// Prints the number of threads the program's read formats on here: the CPUs this process may use.

#include "platform/cpu_count.h"

#include <cstdio>

int main() {
  std::printf("%u\n", platform::UsableCpuCount());
  return 0;
}
