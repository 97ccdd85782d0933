#include "conversion/read_groom.h"

#include "abc_import/import_groom.h"
#include "fileio/input_admission.h"
#include "fileio/staged_output.h"
#include "json/json_text.h"

#include <stdexcept>

namespace conversion {

groom::Groom ReadGroom(const std::filesystem::path& input) {
  const fileio::InputBytes file =
      fileio::ReadAdmittedInput(input, {"Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic input"});
  return ReadGroomBytes(std::as_bytes(std::span(file.data(), file.size())));
}

groom::Groom ReadGroomBytes(std::span<const std::byte> archive) {
  return abc_import::ImportAlembicGroomFromBytes(archive);
}

void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path) {
  const fileio::OutputMessages messages{"Cannot create JSON output", "Failed writing JSON"};
  // A groom JSON text cannot hold fails before anything is staged.
  if (!json::IsJsonWritable(groom)) throw std::runtime_error(messages.write);
  fileio::WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!json::WriteCompactJson(groom, out)) throw std::runtime_error(messages.write);
  });
}

}  // namespace conversion
