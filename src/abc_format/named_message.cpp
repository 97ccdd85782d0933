/*
 * Copies the prefix, then the name byte by byte, writing each NUL as a backslash and a zero.
 */
#include "abc_format/named_message.h"

namespace abc {

std::string NamedMessage(std::string_view prefix, std::string_view name) {
  std::string message(prefix);
  message.reserve(prefix.size() + name.size());
  for (const char c : name) {
    if (c == '\0') {
      message += "\\0";
    } else {
      message += c;
    }
  }
  return message;
}

}  // namespace abc
