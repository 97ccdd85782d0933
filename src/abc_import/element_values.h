#pragma once
// The JSON form of one stored element: floats widen to double-valued numbers, integers stay
// integers, strings are copied with their full length, and an element of two or three
// components becomes an array.

#include "abc_format/data_type.h"
#include "groom/json_types.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace abc_import {

// Precondition: `pod` is float32, float64, int32 or int16, extent ≥ 1, and `bytes` holds
// exactly `extent` little-endian components of `pod`.
groom::JsonValue NumericElement(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes,
                                groom::JsonAllocator& allocator);

groom::JsonValue StringElement(std::string_view text, groom::JsonAllocator& allocator);

}  // namespace abc_import
