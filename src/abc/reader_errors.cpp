/*
 * Throws a runtime error whose message joins a prefix and a name.
 */
#include "abc/reader_errors.h"

#include "abc/named_message.h"

#include <stdexcept>

namespace abc {

void ThrowNamed(std::string_view prefix, std::string_view name) {
  throw std::runtime_error(NamedMessage(prefix, name));
}

}  // namespace abc
