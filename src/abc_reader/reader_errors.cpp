/*
 * Raises the reader's named errors: each thrower hands its fixed prefix and the property name to
 * ThrowNamed, which throws NamedMessage's text as std::runtime_error.
 */
#include "abc_reader/reader_errors.h"

#include "abc_format/named_message.h"

#include <stdexcept>

namespace abc {

void ThrowNamed(std::string_view prefix, std::string_view name) {
  throw std::runtime_error(NamedMessage(prefix, name));
}

void ThrowMissingProperty(std::string_view name) { ThrowNamed(kMissingProperty, name); }
void ThrowPropertyTypeMismatch(std::string_view name) { ThrowNamed(kPropertyTypeMismatch, name); }
void ThrowPropertyWithoutSamples(std::string_view name) { ThrowNamed(kPropertyWithoutSamples, name); }

}  // namespace abc
