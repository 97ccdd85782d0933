#pragma once
// Resolving the instances of an archive being read.

#include "abc_reader_internal/archive_reader_state.h"

#include <cstddef>
#include <optional>

namespace abc::detail {

// Precondition: `instance` is the node of an object marked as an instance. Its target's
// node, or nothing when the instance cannot be resolved.
[[nodiscard]] std::optional<std::size_t> ResolveInstance(ArchiveState& state, std::size_t instance);

}  // namespace abc::detail
