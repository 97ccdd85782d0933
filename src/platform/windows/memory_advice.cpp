#include "platform/memory_advice.h"

namespace platform {

// Large pages on Windows need a privilege that users' accounts do not hold: no advice.
void AdviseHugePages(void*, std::size_t) noexcept {}

}  // namespace platform
