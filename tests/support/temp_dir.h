#pragma once
// Fresh temporary folders for tests, and paths to and from UTF-8 text.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

// A path's text as UTF-8, and a path made from UTF-8 text, on every platform.
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A fresh, empty folder under the system's temporary directory, removed with its content
// when the object goes out of scope.
class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("miravel_test_" + std::to_string(random()) + "_" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;  // false: taken, try another name
    }
    throw std::runtime_error("cannot create a temporary folder");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
