#include "conversion/write_groom.h"

#include "abc_export/export_groom.h"
#include "fileio/input_admission.h"
#include "json/json_text.h"

#include <stdexcept>

namespace conversion {

void WriteGroom(const GroomSource& source, const std::filesystem::path& destination) {
  const std::optional<groom::Groom> groom = source();
  if (!groom) throw std::runtime_error("Malformed groom JSON");
  abc_export::ExportGroom(*groom, destination);
}

std::optional<groom::Groom> LoadGroomJson(const std::filesystem::path& path) {
  const fileio::InputMessages messages{"Missing JSON or file exceeds 1 GiB", "Cannot open JSON input"};
  const fileio::AdmittedFile admitted = fileio::AdmitInputFile(path, messages);
  // Parsed as the file is read, block by block, so the text is never held whole. Every admitted
  // byte is read before the verdict, so a read failure is reported as such, parse or not.
  json::JsonBlockInput input(admitted.file, admitted.size);
  std::optional<groom::Groom> groom = json::ParseGroomJson(input);
  input.SkipRest();
  if (input.ReadFailed()) throw std::runtime_error(messages.open);
  return groom;
}

}  // namespace conversion
