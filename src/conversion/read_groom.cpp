#include "conversion/read_groom.h"

#include "abc_import/import_groom.h"
#include "fileio/staged_output.h"
#include "json/json_text.h"

#include <stdexcept>

namespace conversion {
namespace {

constexpr const char* kFailedWritingJson = "Failed writing JSON";

}  // namespace

groom::Groom ReadGroom(const std::filesystem::path& input) {
  groom::Groom groom = abc_import::ImportAlembicGroom(input);
  if (!json::IsJsonWritable(groom)) throw std::runtime_error(kFailedWritingJson);
  return groom;
}

void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path) {
  const fileio::OutputMessages messages{"Cannot create JSON output", kFailedWritingJson};
  fileio::WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!json::WriteCompactJson(groom, out)) throw std::runtime_error(messages.write);
  });
}

}  // namespace conversion
