#pragma once
// Helpers shared by the archive-driven import tests.

#include "abc_import/import_groom.h"
#include "json/json_text.h"
#include "support/files.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace abc_import::import_test {

inline constexpr std::string_view kErrorPrefix = "MIRAVEL_GROOM_IO_ERROR: ";

// The import's outcome as the saved text, or the error line the run would print (without its
// newline).
inline std::string ImportOutcome(const std::filesystem::path& archive) {
  try {
    const std::string bytes = test_support::ReadFile(archive);
    const groom::Groom groom = ImportAlembicGroomFromBytes(std::as_bytes(std::span(bytes.data(), bytes.size())));
    std::ostringstream text;
    if (!json::WriteCompactJson(groom, text)) return std::string(kErrorPrefix) + "Failed writing JSON";
    return text.str();
  } catch (const std::exception& error) {
    return std::string(kErrorPrefix) + error.what();
  }
}

inline std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

}  // namespace abc_import::import_test
