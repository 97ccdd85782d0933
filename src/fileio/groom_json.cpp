#include "fileio/groom_json.h"

#include "fileio/input_admission.h"
#include "fileio/json_text.h"
#include "fileio/staged_output.h"

#include <stdexcept>
#include <string>

namespace fileio {

rapidjson::Document LoadGroomJson(const std::filesystem::path& path) {
  const InputBytes text = ReadAdmittedInput(path, {"Missing JSON or file exceeds 1 GiB", "Cannot open JSON input"});
  rapidjson::Document document;
  if (!ParseJsonObject(text.c_str(), document)) throw std::runtime_error("Malformed groom JSON");
  return document;
}

void SaveGroomJson(const rapidjson::Value& root, const std::filesystem::path& path) {
  const OutputMessages messages{"Cannot create JSON output", "Failed writing JSON"};
  WriteStagedFile(path, messages, [&](std::ostream& out) {
    if (!WriteCompactJson(root, out)) throw std::runtime_error(messages.write);
  });
}

}  // namespace fileio
