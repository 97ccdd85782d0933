#pragma once
// Shared helpers of the export tests: grooms from JSON text and the embedded metadata
// text of a written archive. Folders and files come from app/test_support.h.

#include "support/files.h"
#include "support/run_program.h"
#include "support/message_of.h"

#include "groom/groom.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace export_test {

std::filesystem::path ExportData();  // tests/data/export

// Parses as `write` reads a groom, its bulk arrays as columns: a literal beyond the double
// range such as 2e308 yields an infinite double. Throws on a parse error.
groom::Groom ParseDocument(std::string_view text);

// The valid frame the failure tests fill: two strands of two points, then `members` (JSON
// object members, or "").
std::string Groom(const std::string& members);

// The message of the error ExportGroom throws, or "" when it succeeds.
std::string ExportMessage(const groom::Groom& groom, const std::filesystem::path& destination);

// The text of the "miravel_metadata" user property of an archive written by the export.
std::string EmbeddedMetadataText(const std::vector<std::uint8_t>& archive);

}  // namespace export_test
