#pragma once
// Setting the one sample of a property of an archive being written.

#include "abc_writer/archive_writer.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace abc {

// Sets the property's one sample from `count` elements of `extent` components each, stored
// contiguously as little-endian values (a scalar takes exactly one element). The bytes are
// hashed and written at once, or shared with an equal sample already in the archive. Throws
// std::runtime_error for a string property, a property that already holds its sample, or
// values.size() other than count * extent * PodSize.
void SetSample(PropertyWriter property, std::span<const std::byte> values, std::size_t count);

// The same for a string property: `extent` strings per element; throws std::runtime_error for
// a numeric property, a string holding NUL, or a count that is not a multiple of the extent
// (a scalar takes exactly `extent` strings).
void SetSample(PropertyWriter property, std::span<const std::string> values);
void SetSample(PropertyWriter property, std::span<const std::string_view> values);

}  // namespace abc
