#pragma once
// A groom that breaks a rule: the rule's message, and the member it is about (a root member,
// or an attribute by its name), for callers that point the user at it.

#include <stdexcept>
#include <string>

namespace groom {

struct GroomError : std::runtime_error {
  GroomError(const char* message, std::string member) : std::runtime_error(message), member(std::move(member)) {}
  std::string member;
};

}  // namespace groom
