/*
 * Reads an Alembic archive into a groom and saves a groom as compact JSON. Each path read is
 * admitted and then read whole. ReadGroomForJson and ArchiveJsonText import in place, leaving the
 * large columns in the archive's bytes, so those bytes must outlive the groom. SaveGroomJson tests
 * that the groom can be written before any file is staged.
 */
#include "conversion/read_groom.h"

#include "abc_import/import_groom.h"
#include "fileio/input_admission.h"
#include "fileio/staged_output.h"
#include "json/json_text.h"
#include "platform/cpu_count.h"

#include <stdexcept>

namespace conversion {
namespace {

constexpr const char* kFailedWritingJson = "Failed writing JSON";

fileio::InputBytes ReadArchive(const std::filesystem::path& input) {
  return fileio::ReadAdmittedInput(input, {"Missing Alembic or file exceeds 1 GiB", "Cannot open Alembic input"});
}

std::span<const std::byte> BytesOf(const fileio::InputBytes& file) {
  return std::as_bytes(std::span(file.data(), file.size()));
}

}  // namespace

// The archive's bytes are a temporary destroyed at the end of this statement, after the import has
// returned.
groom::Groom ReadGroom(const std::filesystem::path& input) { return ReadGroomBytes(BytesOf(ReadArchive(input))); }

groom::Groom ReadGroomBytes(std::span<const std::byte> archive) {
  return abc_import::ImportAlembicGroomFromBytes(archive);
}

ArchiveGroom ReadGroomForJson(const std::filesystem::path& input) {
  // The bytes are stored in the result before the import, so the in-place groom refers to memory
  // the result holds.
  ArchiveGroom imported{ReadArchive(input), {}};
  imported.groom = abc_import::ImportAlembicGroomInPlace(BytesOf(imported.bytes));
  return imported;
}

std::string ArchiveJsonText(std::span<const std::byte> archive) {
  // Imported in place: the columns' doubles are made as they are written, never widened.
  const groom::Groom groom = abc_import::ImportAlembicGroomInPlace(archive);
  std::string text;
  if (!json::WriteCompactJson(groom.members, text)) throw std::runtime_error(kFailedWritingJson);
  return text;
}

void SaveGroomJson(const groom::Groom& groom, const std::filesystem::path& path) {
  const fileio::OutputMessages messages{"Cannot create JSON output", kFailedWritingJson};
  // The same thread count serves both the writability check and the writer.
  const json::FormatThreads threads{platform::UsableCpuCount()};
  // A groom JSON text cannot hold fails before anything is staged.
  if (!json::IsJsonWritable(groom, threads)) throw std::runtime_error(messages.write);
  fileio::WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!json::WriteCompactJson(groom, out, threads)) throw std::runtime_error(messages.write);
  });
}

}  // namespace conversion
