#include "abc_export/test_support.h"

#include "abc_export/ogawa_tree.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace export_test {

std::filesystem::path ExportData() { return std::filesystem::path(MIRAVEL_TEST_DATA) / "export"; }

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open test file");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

rapidjson::Document ParseDocument(std::string_view text) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  if (document.HasParseError() || !document.IsObject()) throw std::runtime_error("Test document is not a JSON object");
  return document;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "miravel_abc_export_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("Cannot create scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string EmbeddedMetadataText(const std::vector<std::uint8_t>& archive) {
  // ".userProperties" is child 5 of ".geom" (/2/1/0/0); "miravel_metadata" is its last
  // property, followed only by the compound's header block.
  constexpr std::string_view kUserProperties = "/2/1/0/0/5";
  const std::size_t children = ogawa_tree::ChildCount(archive, kUserProperties);
  if (children < 2) throw std::runtime_error("No user properties");
  const std::string sample_path = std::string(kUserProperties) + "/" + std::to_string(children - 2) + "/0";
  const std::vector<std::uint8_t> sample = ogawa_tree::DataAt(archive, sample_path);
  // A string sample is a 16-byte digest followed by the text and its NUL terminator.
  if (sample.size() < 17 || sample.back() != 0) throw std::runtime_error("Not a string sample");
  return std::string(sample.begin() + 16, sample.end() - 1);
}

}  // namespace export_test
