#pragma once
// Decoding stored samples: which stored slot holds a sample, and the checks that turn a
// scalar data block or an array data block with its dimensions into values.

#include "abc_reader/archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace abc::detail {

// Precondition: sample_index < header.num_samples and first_changed <= last_changed.
// The stored slot that holds the sample (repeats before the first change and after the
// last one are not stored).
[[nodiscard]] std::uint64_t StoredSlot(const PropertyHeader& header, std::uint64_t sample_index);

// `block` is the payload of a scalar sample (digest and values). A string scalar holds its
// extent of strings: the leading terminated ones, empty where fewer are stored.
[[nodiscard]] ScalarSample DecodeScalarSample(std::span<const std::byte> block, DataType type);

// `block` is the payload of an array sample, `dims` the payload of its dimensions child
// (empty when not stored).
[[nodiscard]]
ArraySample DecodeArraySample(std::span<const std::byte> block, std::span<const std::byte> dims, DataType type);

}  // namespace abc::detail
