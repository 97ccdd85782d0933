#pragma once
// The operating system's own text for an error code, as UTF-8.

#include <string>
#include <system_error>

namespace platform {

[[nodiscard]] std::string SystemErrorText(std::error_code error);

}  // namespace platform
