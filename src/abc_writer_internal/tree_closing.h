#pragma once
// Finishing the nodes of an archive being written.

#include "abc_writer_internal/writer_state.h"

#include <cstddef>

namespace abc::detail {

// Finishes node `index` of any kind, with its open children first. Does nothing if closed.
void CloseNode(WriterState& state, std::size_t index);

}  // namespace abc::detail
