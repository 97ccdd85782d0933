#pragma once
// `read`: an Alembic archive becomes a groom document.

#include "groom/json_types.h"

#include <cstddef>
#include <filesystem>
#include <span>

namespace abc_import {

// Admits the input ("Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic input"),
// reads it whole and imports it. Throws std::runtime_error with one message on failure.
groom::JsonDocument ImportAlembicGroom(const std::filesystem::path& path);

// Imports the archive held in `bytes`; the same steps after admission.
groom::JsonDocument ImportAlembicGroomFromBytes(std::span<const std::byte> bytes);

}  // namespace abc_import
