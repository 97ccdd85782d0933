#include "fileio/groom_json.h"

#include "fileio/input_admission.h"
#include "fileio/staged_output.h"
#include "json/json_text.h"

#include <stdexcept>
#include <string>

namespace fileio {

groom::JsonDocument LoadGroomJson(const std::filesystem::path& path) {
  const InputMessages messages{"Missing JSON or file exceeds 1 GiB", "Cannot open JSON input"};
  const AdmittedFile admitted = AdmitInputFile(path, messages);
  // Parsed as the file is read, block by block, so the text is never held whole. Every admitted
  // byte is read before the verdict, so a read failure is reported as such, parse or not.
  groom::JsonDocument document;
  json::JsonBlockInput input(admitted.file, admitted.size);
  const bool parsed = json::ParseJsonObject(input, document);
  input.SkipRest();
  if (input.ReadFailed()) throw std::runtime_error(messages.open);
  if (!parsed) throw std::runtime_error("Malformed groom JSON");
  return document;
}

void SaveGroomJson(const groom::JsonValue& root, const std::filesystem::path& path) {
  const OutputMessages messages{"Cannot create JSON output", "Failed writing JSON"};
  WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!json::WriteCompactJson(root, out)) throw std::runtime_error(messages.write);
  });
}

}  // namespace fileio
