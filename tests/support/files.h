#pragma once
// File helpers shared by the tests of every layer: writing, reading and listing files, and
// the test data folder.

#include "support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace test_support {

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.good()) throw std::runtime_error("cannot write test file " + Utf8(path));
}

// The whole file, as a std::string or as a vector of a one-byte type.
template <typename Bytes = std::string>
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.good()) throw std::runtime_error("cannot read test file " + Utf8(path));
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if constexpr (std::is_same_v<Bytes, std::string>) {
    return text;
  } else {
    static_assert(sizeof(typename Bytes::value_type) == 1);
    Bytes bytes(text.size());
    if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
  }
}

// The names in `folder` as UTF-8, sorted; symbolic links are listed, not followed.
inline std::vector<std::string> ListDirectory(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(Utf8(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::filesystem::path TestData(const std::string& relative) {
  return std::filesystem::path(MIRAVEL_TEST_DATA) / relative;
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

}  // namespace test_support
