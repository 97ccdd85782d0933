#pragma once
// `read`: an Alembic archive becomes a groom.

#include "groom/groom.h"

#include <cstddef>
#include <span>

namespace abc_import {

// Imports the archive held in `bytes`. Throws std::runtime_error with one message on failure.
// Positions are a column of XYZ double triples, counts a column of integers, and each
// attribute read from the archive a column (or an array of strings); members carried by the
// embedded metadata are plain values.
groom::Groom ImportAlembicGroomFromBytes(std::span<const std::byte> bytes);

// ImportAlembicGroomFromBytes with the floating-point columns read from the archive (positions,
// float attributes not stored indexed) left in `bytes`: their doubles are made, the points
// transformed, as they are used. The caller keeps `bytes` alive and unchanged for as long as
// the groom exists.
groom::Groom ImportAlembicGroomInPlace(std::span<const std::byte> bytes);

}  // namespace abc_import
