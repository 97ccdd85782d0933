#pragma once
// The message of a thrown error, for tests of every layer.

#include <exception>
#include <string>

namespace test_support {

// The message of the exception that `action` throws, or "" when it returns normally.
template <typename Action>
std::string MessageOf(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace test_support
