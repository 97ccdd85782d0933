#pragma once
// File helpers shared by the archive-driven import tests.

#include "abc_import/import_groom.h"
#include "fileio/json_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace abc_import::testing {

inline constexpr std::string_view kErrorPrefix = "MIRAVEL_GROOM_IO_ERROR: ";

// The import's outcome as the saved text, or the error line the run would print (without its
// newline).
inline std::string ImportOutcome(const std::filesystem::path& archive) {
  try {
    const rapidjson::Document document = ImportAlembicGroom(archive);
    std::string text;
    if (!fileio::WriteCompactJson(document, text)) return std::string(kErrorPrefix) + "Failed writing JSON";
    return text;
  } catch (const std::exception& error) {
    return std::string(kErrorPrefix) + error.what();
  }
}

inline std::filesystem::path TestData(const std::string& relative) {
  return std::filesystem::path(MIRAVEL_TEST_DATA) / relative;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

// The names of the files in `folder` that end in `extension`, without it, sorted.
inline std::vector<std::string> CaseNames(const std::filesystem::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh, empty folder that is removed with this object.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("miravel_import_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace abc_import::testing
