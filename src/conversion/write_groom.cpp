#include "conversion/write_groom.h"

#include "abc_export/export_groom.h"
#include "fileio/input_admission.h"
#include "json/json_text.h"

#include <functional>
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

using ArchiveContent = std::function<void(std::ostream&)>;

// Takes and validates the groom, then hands `into` the writing of its archive, for it to run
// on the stream it chooses. The groom is validated whole before any output is made.
void ExportGroom(const GroomSource& source, const std::function<void(const ArchiveContent&)>& into) {
  const groom::Groom groom = TakeGroom(source);
  const groom::CheckedGroom checked = groom::ValidateGroomDocument(groom);
  into([&](std::ostream& out) { abc_export::WriteGroomArchive(groom, checked, out); });
}

}  // namespace

void WriteGroom(const GroomSource& source, const std::filesystem::path& destination, fileio::Existing existing) {
  const fileio::OutputMessages messages{"Cannot create Alembic output", "Failed writing Alembic output"};
  ExportGroom(source, [&](const ArchiveContent& content) {
    fileio::WriteStagedFile(destination, messages, content, existing);
  });
}

std::string WriteGroomBytes(const GroomSource& source) {
  std::ostringstream out;
  ExportGroom(source, [&](const ArchiveContent& content) { content(out); });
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
