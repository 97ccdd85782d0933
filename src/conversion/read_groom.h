#pragma once
// `read` as one sequence of steps, for the program and the Python module alike: the import,
// then the groom as JSON text. The path tests come before, in the caller.

#include "abc_import/import_groom.h"
#include "groom/groom.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace conversion {

// Imports the archive at `input` as a groom that JSON text can hold. Throws the import's
// failures, and "Failed writing JSON" for a groom with a number JSON text cannot hold (a
// double that is not finite), before any output is made.
groom::Groom ReadGroom(const std::filesystem::path& input);

// The same for an archive in memory.
groom::Groom ReadGroomBytes(std::span<const std::byte> archive);

// ReadGroom for SaveGroomJson: the groom's large columns are left in the archive's bytes, which
// it holds, and made as they are written.
abc_import::ArchiveGroom ReadGroomForJson(const std::filesystem::path& input);

// The compact JSON text SaveGroomJson writes for the groom, in memory. Throws "Failed writing
// JSON" for a groom JSON text cannot hold.
std::string GroomJsonText(const groom::Groom& groom);

// Saves the groom as compact JSON through a staged output, its large columns formatted on as
// many threads as the process may run at once. Throws the staging messages, "Cannot create
// JSON output", "Failed writing JSON" or a file-system error.
void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path);

}  // namespace conversion
