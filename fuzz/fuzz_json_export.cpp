// JSON text -> groom document -> validation -> archive written into memory.
#include "abc_export/export_groom.h"
#include "fileio/json_text.h"
#include "groom/validation.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rapidjson::Document document;
  if (!fileio::ParseJsonObject(text.c_str(), document)) return 0;
  try {
    groom::ValidateGroomDocument(document);
    std::ostringstream archive;
    abc_export::WriteGroomArchive(document, archive);
  } catch (const std::exception&) {
    // Refusals are expected; crashes, leaks and undefined behaviour are the findings.
  }
  return 0;
}
