#pragma once
// Messages that end in a name taken from a file. A message reaches the error line as a C
// string (std::exception::what), which would end at a NUL byte inside the name; each such byte
// is written as the two characters \0 instead, so the whole name is shown.

#include <string>
#include <string_view>

namespace abc {

// `prefix` followed by `name`, every NUL byte of the name written as \0.
[[nodiscard]] std::string NamedMessage(std::string_view prefix, std::string_view name);

}  // namespace abc
