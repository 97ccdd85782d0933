#pragma once
// Shared helpers of the export tests: documents from JSON text, scratch folders, and the
// embedded metadata text of a written archive.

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

// A fresh empty folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // File names in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// The text of the "miravel_metadata" user property of an archive written by the export.
std::string EmbeddedMetadataText(const std::vector<std::uint8_t>& archive);

}  // namespace export_test
