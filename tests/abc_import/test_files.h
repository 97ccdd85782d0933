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

// How an imported groom is saved: widened into vectors (what the module's read sees) or its
// columns made from the archive's bytes as they are written (what the program's read does),
// formatted on some threads in chunks of some size.
struct SaveRoute {
  const char* label;
  bool in_place;
  json::FormatThreads threads;
};

// Chunks of a few numbers put even the fixtures' columns on several threads.
inline const std::vector<SaveRoute> kSaveRoutes = {
    {"widened, one thread", false, {}},
    {"in place, one thread", true, {}},
    {"in place, one thread, small chunks", true, {1, 2}},
    {"in place, four threads, small chunks", true, {4, 2}},
    {"in place, three threads, chunks of one number", true, {3, 1}},
};

// The import's outcome as the saved text, or the error line the run would print (without its
// newline).
inline std::string ImportOutcome(const std::filesystem::path& archive, const SaveRoute& route = kSaveRoutes[0]) {
  try {
    const std::string bytes = test_support::ReadFile(archive);
    const std::span<const std::byte> stored = std::as_bytes(std::span(bytes.data(), bytes.size()));
    const groom::Groom groom = route.in_place ? ImportAlembicGroomInPlace(stored) : ImportAlembicGroomFromBytes(stored);
    std::ostringstream text;
    if (!json::WriteCompactJson(groom, text, route.threads)) return std::string(kErrorPrefix) + "Failed writing JSON";
    return text.str();
  } catch (const std::exception& error) {
    return std::string(kErrorPrefix) + error.what();
  }
}

inline std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

}  // namespace abc_import::import_test
