// The embedded metadata is read as a strict JSON object within the nesting bound; anything
// else is refused with one message.

#include "abc_import/embedded_metadata.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

TEST(EmbeddedMetadata, OnlyStrictJsonObjectsWithinTheNestingBound) {
  const std::string nested_1000 = R"({"a":)" + std::string(999, '[') + std::string(999, ']') + "}";
  const std::string nested_1001 = R"({"a":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
  using namespace std::string_literals;
  struct ParseCase {
    std::string text;
    bool accepted;
  };
  const std::vector<ParseCase> cases = {
      {"[]", false},
      {"42", false},
      {R"({"a":1,})", false},
      {R"({"a":1} // note)", false},
      {R"({"a":NaN})", false},
      {"", false},
      {"{} {}", false},
      {"{\"a\":1}\0ignored after the NUL"s, true},
      {" {\"a\":1}\n", true},
      {nested_1000, true},
      {nested_1001, false},
  };
  for (const ParseCase& parse_case : cases) {
    SCOPED_TRACE(parse_case.text.substr(0, 40));
    groom::JsonDocument document(rapidjson::kObjectType);
    if (parse_case.accepted) {
      EXPECT_NO_THROW(ParseEmbeddedMetadata(parse_case.text, document));
      EXPECT_TRUE(document.IsObject());
    } else {
      try {
        ParseEmbeddedMetadata(parse_case.text, document);
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid embedded Miravel metadata");
      }
    }
  }
}

}  // namespace
}  // namespace abc_import
