// JSON text -> groom document -> validation -> archive written into memory. The text is read
// through the same block input as a file given to `write`.
#include "abc_export/export_groom.h"
#include "fileio/json_block_input.h"
#include "fileio/json_text.h"
#include "groom/validation.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  fileio::JsonBlockInput input(in, size);
  rapidjson::Document document;
  if (!fileio::ParseJsonObject(input, document)) return 0;
  try {
    groom::ValidateGroomDocument(document);
    std::ostringstream archive;
    abc_export::WriteGroomArchive(document, archive);
  } catch (const std::exception&) {
    // Refusals are expected; crashes, leaks and undefined behaviour are the findings.
  }
  return 0;
}
