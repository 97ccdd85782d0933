#pragma once
// `read`: an Alembic archive becomes a groom.

#include "fileio/input_admission.h"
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

// A groom whose floating-point columns read from the archive (positions, float attributes not
// stored indexed) are left in the archive's bytes, which it holds: their doubles are made, the
// points transformed, as they are used. `bytes` is declared first so that it outlives `groom`.
struct ArchiveGroom {
  fileio::InputBytes bytes;
  groom::Groom groom;
};

// ImportAlembicGroom, its large columns left in the file's bytes.
ArchiveGroom ImportAlembicGroomInPlace(const std::filesystem::path& path);

}  // namespace abc_import
