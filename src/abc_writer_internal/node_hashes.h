#pragma once
// The hash each closed node reports to its parent. Object header blocks store these hashes,
// so every input below, and its order, is part of the file's layout.

#include "abc_writer_internal/hash128.h"
#include "abc_writer_internal/writer_state.h"

#include <cstdint>

namespace abc::detail {

// An array sample: its element count (u64), then its digest. A scalar sample's hash is its
// digest itself.
[[nodiscard]] Hash128 ArraySampleHash(std::uint64_t elements, const Hash128& digest);

// A scalar or array property: name, metadata, POD (u8), extent (u8), a zero byte for a
// scalar, the default time sampling, then the sample's hash when it holds a sample.
[[nodiscard]] Hash128 SampledPropertyHash(const Node& property);

// A compound: the hashes of its sub-properties in creation order, its name, its metadata.
[[nodiscard]] Hash128 CompoundHash(const WriterState& state, const Node& compound);

// An object's properties: the hashes of its own compound's properties in creation order.
[[nodiscard]] Hash128 PropertiesHash(const WriterState& state, const Node& compound);

// An object's children: the hashes of its child objects in creation order; 16 zero bytes
// when it has none.
[[nodiscard]] Hash128 ChildrenHash(const WriterState& state, const Node& object);

// An object: the hashes of its child objects, its properties hash, its metadata, its name.
[[nodiscard]] Hash128 ObjectHash(const WriterState& state, const Node& object, const Hash128& properties_hash);

}  // namespace abc::detail
