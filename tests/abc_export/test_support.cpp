/*
 * Builds test grooms from JSON text, runs the export while capturing its error message, and reads
 * the embedded metadata string back out of a written archive through the Ogawa tree reader.
 */
#include "abc_export/test_support.h"

#include "abc_export/export_groom.h"
#include "conversion/write_groom.h"
#include "abc_export/ogawa_tree.h"
#include "json/json_text.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace export_test {

std::filesystem::path ExportData() { return std::filesystem::path(MIRAVEL_TEST_DATA) / "export"; }

groom::Groom ParseDocument(std::string_view text) {
  std::optional<groom::Groom> groom = json::ParseGroomJson(text);
  // A parse failure throws, so a malformed test document errors the test instead of being
  // exported.
  if (!groom) throw std::runtime_error("Test document is not a JSON object");
  return std::move(*groom);
}

std::string Groom(const std::string& members) {
  // Groom("") ends with "counts":[2,2]}, while Groom("\"extra\":1") ends with
  // "counts":[2,2],"extra":1}. The comma is added only for non-empty members.
  return R"({"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM","positions":[[0,0,0],[0,0,1],[1,0,0],[1,0,1]],)"
         R"("counts":[2,2])" +
         (members.empty() ? "" : "," + members) + "}";
}

std::string ExportMessage(const groom::Groom& groom, const std::filesystem::path& destination) {
  // WriteGroom receives a callable returning the groom, not the groom itself; the lambdas capture
  // by reference and are used only within this call.
  return test_support::MessageOf([&] { conversion::WriteGroom([&] { return groom; }, destination); });
}

std::string EmbeddedMetadataText(const std::vector<std::uint8_t>& archive) {
  // ".userProperties" is child 5 of ".geom" (/2/1/0/0); "miravel_metadata" is its last
  // property, followed only by the compound's header block.
  constexpr std::string_view kUserProperties = "/2/1/0/0/5";
  const std::size_t children = ogawa_tree::ChildCount(archive, kUserProperties);
  if (children < 2) throw std::runtime_error("No user properties");
  // For example, with 7 children the property is child 5, and its sample 0 is at "/2/1/0/0/5/5/0".
  const std::string sample_path = std::string(kUserProperties) + "/" + std::to_string(children - 2) + "/0";
  const std::vector<std::uint8_t> sample = ogawa_tree::DataAt(archive, sample_path);
  // A string sample is a 16-byte digest followed by the text and its NUL terminator.
  if (sample.size() < 17 || sample.back() != 0) throw std::runtime_error("Not a string sample");
  // Drops the 16 digest bytes and the trailing NUL.
  return std::string(sample.begin() + 16, sample.end() - 1);
}

}  // namespace export_test
