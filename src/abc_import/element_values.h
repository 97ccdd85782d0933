#pragma once
// Stored elements in the groom model: numbers become a column (floats widened to doubles,
// integers kept as integers, an element of two or three components a tuple of that width),
// strings an array of string values copied with their full length.

#include "abc_format/data_type.h"
#include "groom/value.h"

#include <cstddef>
#include <span>
#include <string>

namespace abc_import {

// The elements held in `bytes`, `extent` components each: width 0 for extent 1, else `extent`.
// Precondition: `pod` is float32, float64, int32 or int16, extent ≥ 1, and `bytes` holds a
// whole number of elements of `extent` little-endian components of `pod`.
groom::Column NumericColumn(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes);

// The same for `bytes` that lie in the archive's bytes: floating-point values are left there,
// as stored doubles made when they are used; integers are converted now.
groom::Column ArchiveNumericColumn(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes);

groom::Array StringArray(std::span<const std::string> texts);

}  // namespace abc_import
