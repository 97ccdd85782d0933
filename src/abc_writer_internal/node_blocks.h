#pragma once
// The blocks a closed compound or object leaves in the file, laid out as its parent's group
// expects them. Each call appends its blocks at the end of the file; the metadata table
// gives out indices in the order these calls ask for them.

#include "abc_writer_internal/hash128.h"
#include "abc_writer_internal/writer_state.h"
#include "ogawa/ogawa_writer.h"

namespace abc::detail {

// The property headers block of a compound, then its group: every sub-property's group in
// creation order, then the headers block. The empty group (nothing written) without
// sub-properties. Precondition: every sub-property is closed.
[[nodiscard]] ogawa::ChildRef WriteCompoundGroup(WriterState& state, const Node& compound);

// An object's child headers block: each child's header in creation order, then
// `properties_hash`, then the children hash. Precondition: every child object is closed.
[[nodiscard]]
ogawa::ChildRef WriteObjectHeaders(WriterState& state, const Node& object, const Hash128& properties_hash);

// An object's group: its own compound's group, every child object's group in creation order,
// then the headers block. Precondition: the compound and every child object are closed.
[[nodiscard]] ogawa::ChildRef WriteObjectGroup(WriterState& state, const Node& object, ogawa::ChildRef headers);

}  // namespace abc::detail
