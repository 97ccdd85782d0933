#pragma once
// SpookyHash V2, 128-bit, with both seeds 0: every hash in an archive other than the sample
// digests (dims, properties, compounds, objects, children).

#include "abc_writer_internal/hash128.h"

#include <cstddef>
#include <span>

namespace abc {

// Inputs under 192 bytes take the short path, longer ones the long path.
[[nodiscard]] Hash128 SpookyHash128(std::span<const std::byte> bytes);

}  // namespace abc
