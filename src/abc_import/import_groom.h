#pragma once
// `read`: an Alembic archive becomes a groom document.

#include <rapidjson/document.h>

#include <cstddef>
#include <filesystem>
#include <span>

namespace abc_import {

// Admits the input ("Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic input"),
// reads it whole and imports it. Throws std::runtime_error with one message on failure.
rapidjson::Document ImportAlembicGroom(const std::filesystem::path& path);

// Imports the archive held in `bytes`; the same steps after admission.
rapidjson::Document ImportAlembicGroomFromBytes(std::span<const std::byte> bytes);

}  // namespace abc_import
