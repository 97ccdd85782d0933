// Archive bytes -> reader -> import -> compact JSON text.
#include "abc_import/import_groom.h"
#include "fileio/json_text.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const groom::JsonDocument document =
        abc_import::ImportAlembicGroomFromBytes(std::as_bytes(std::span(data, size)));
    std::string text;
    fileio::WriteCompactJson(document, text);
  } catch (const std::exception&) {
    // Refusals are expected; crashes, hangs and unbounded allocations are the findings.
  }
  return 0;
}
