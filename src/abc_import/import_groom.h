#pragma once
// `read`: an Alembic archive becomes a groom.

#include "groom/groom.h"

#include <cstddef>
#include <filesystem>
#include <span>

namespace abc_import {

// Admits the input ("Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic input"),
// reads it whole and imports it. Throws std::runtime_error with one message on failure.
groom::Groom ImportAlembicGroom(const std::filesystem::path& path);

// Imports the archive held in `bytes`; the same steps after admission. Positions are a column
// of XYZ double triples, counts a column of integers, and each attribute read from the archive
// a column (or an array of strings); members carried by the embedded metadata are plain values.
groom::Groom ImportAlembicGroomFromBytes(std::span<const std::byte> bytes);

}  // namespace abc_import
