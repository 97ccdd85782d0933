#include "conversion/read_groom.h"

#include "abc_import/import_groom.h"
#include "fileio/staged_output.h"
#include "json/json_text.h"
#include "platform/cpu_count.h"

#include <stdexcept>
#include <utility>

namespace conversion {
namespace {

constexpr const char* kFailedWritingJson = "Failed writing JSON";

// The groom, when JSON text can hold it.
groom::Groom Writable(groom::Groom&& groom) {
  if (!json::IsJsonWritable(groom)) throw std::runtime_error(kFailedWritingJson);
  return std::move(groom);
}

}  // namespace

groom::Groom ReadGroom(const std::filesystem::path& input) { return Writable(abc_import::ImportAlembicGroom(input)); }

groom::Groom ReadGroomBytes(std::span<const std::byte> archive) {
  return Writable(abc_import::ImportAlembicGroomFromBytes(archive));
}

abc_import::ArchiveGroom ReadGroomForJson(const std::filesystem::path& input) {
  abc_import::ArchiveGroom imported = abc_import::ImportAlembicGroomInPlace(input);
  imported.groom = Writable(std::move(imported.groom));
  return imported;
}

std::string GroomJsonText(const groom::Groom& groom) {
  std::string text;
  if (!json::WriteCompactJson(groom.members, text)) throw std::runtime_error(kFailedWritingJson);
  return text;
}

void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path) {
  const fileio::OutputMessages messages{"Cannot create JSON output", kFailedWritingJson};
  fileio::WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!json::WriteCompactJson(groom, out, {platform::UsableCpuCount()})) throw std::runtime_error(messages.write);
  });
}

}  // namespace conversion
