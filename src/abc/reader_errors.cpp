#include "abc/reader_errors.h"

#include <stdexcept>
#include <string>

namespace abc {

void ThrowNamed(std::string_view prefix, std::string_view name) {
  std::string message(prefix);
  message += name;
  throw std::runtime_error(message);
}

}  // namespace abc
