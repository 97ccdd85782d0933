#pragma once
// Shared helpers of the export tests: documents from JSON text, scratch folders, and the
// embedded metadata text of a written archive.

#include "app/platform_support.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace export_test {

std::filesystem::path ExportData();  // tests/data/export

std::string ReadText(const std::filesystem::path& path);

// Parses with the default (strict) flags, as the JSON load does: a literal beyond the
// double range such as 2e308 yields an infinite double. Throws on a parse error.
rapidjson::Document ParseDocument(std::string_view text);

// The valid frame the failure tests fill: two strands of two points, then `members` (JSON
// object members, or "").
std::string Groom(const std::string& members);

// The message of the error ExportGroom throws, or "" when it succeeds.
std::string ExportMessage(const rapidjson::Document& document, const std::filesystem::path& destination);

// A fresh empty folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  const std::filesystem::path& Path() const { return folder_.path(); }
  // File names in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  test_support::TempDir folder_;
};

// The text of the "miravel_metadata" user property of an archive written by the export.
std::string EmbeddedMetadataText(const std::vector<std::uint8_t>& archive);

}  // namespace export_test
