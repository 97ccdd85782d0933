/*
 * Turns a system error code into its text through its category's message.
 */
#include "platform/error_text.h"

namespace platform {

std::string SystemErrorText(std::error_code error) { return error.message(); }

}  // namespace platform
