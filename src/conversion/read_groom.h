#pragma once
// `read` as one sequence of steps, for the program and the Python module alike: admission,
// the import, then the groom as JSON text. The path tests (AdmitDestination) come before, in
// the caller.

#include "fileio/input_admission.h"
#include "groom/groom.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace conversion {

// Admits the archive at `input` ("Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic
// input"), reads it whole and imports it. Throws the import's failures. A point the archive's
// transforms make infinite or not a number is kept as that double.
groom::Groom ReadGroom(const std::filesystem::path& input);

// The same for an archive in memory.
groom::Groom ReadGroomBytes(std::span<const std::byte> archive);

// A groom whose large columns are left in the archive's bytes, which it holds (`bytes` is
// declared first so that it outlives `groom`).
struct ArchiveGroom {
  fileio::InputBytes bytes;
  groom::Groom groom;
};

// ReadGroom for SaveGroomJson: the groom's large columns are left in the archive's bytes and
// made as they are written.
ArchiveGroom ReadGroomForJson(const std::filesystem::path& input);

// The compact JSON text `read` writes for the archive in `archive`, made in memory. Throws the
// import's failures, and "Failed writing JSON" for a groom JSON text cannot hold.
std::string ArchiveJsonText(std::span<const std::byte> archive);

// Saves the groom as compact JSON through a staged output, its large columns formatted on as
// many threads as the process may run at once. Throws "Failed writing JSON" for a groom with a
// number JSON text cannot hold (a double that is not finite) before any output is made, else
// the staging messages, "Cannot create JSON output", "Failed writing JSON" or a file-system
// error.
void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path);

}  // namespace conversion
