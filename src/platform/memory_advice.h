#pragma once
// Advice to the operating system about how a buffer will be used.

#include <cstddef>

namespace platform {

// Asks for huge pages behind the whole pages of [data, data + bytes) when that is 4 MiB or
// more: a large buffer about to be filled then takes a page fault per 2 MiB instead of one
// per 4 KiB. Only advice: where the system has no such advice, or refuses it, nothing changes.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;

}  // namespace platform
