#include "conversion/write_groom.h"

#include "abc_export/export_groom.h"
#include "fileio/input_admission.h"
#include "json/json_text.h"

#include <sstream>
#include <stdexcept>
#include <utility>

namespace conversion {

namespace {

groom::Groom TakeGroom(const GroomSource& source) {
  std::optional<groom::Groom> groom = source();
  if (!groom) throw std::runtime_error(kMalformedGroomJson);
  return std::move(*groom);
}

}  // namespace

void WriteGroom(const GroomSource& source, const std::filesystem::path& destination, fileio::Existing existing) {
  abc_export::ExportGroom(TakeGroom(source), destination, existing);
}

std::string WriteGroomBytes(const GroomSource& source) {
  const groom::Groom groom = TakeGroom(source);
  const groom::CheckedGroom checked = groom::ValidateGroomDocument(groom);
  std::ostringstream out;
  abc_export::WriteGroomArchive(groom, checked, out);
  return std::move(out).str();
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
