// The embedded metadata is read as a strict JSON object within the nesting bound; anything
// else is refused with one message.

#include "abc_import/embedded_metadata.h"

#include "json_test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::CompactText;

TEST(EmbeddedMetadata, OnlyStrictJsonObjectsWithinTheNestingBound) {
  const std::string nested_1000 = R"({"a":)" + std::string(999, '[') + std::string(999, ']') + "}";
  const std::string nested_1001 = R"({"a":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
  using namespace std::string_literals;
  constexpr const char* kRefused = "Invalid embedded Miravel metadata";
  struct ParseCase {
    std::string text;
    std::string expected;  // the parsed object's compact text, or the message
  };
  const std::vector<ParseCase> cases = {
      {"[]", kRefused},
      {"42", kRefused},
      {R"({"a":1,})", kRefused},
      {R"({"a":1} // note)", kRefused},
      {R"({"a":NaN})", kRefused},
      {"", kRefused},
      {"{} {}", kRefused},
      {"{\"a\":1}\0ignored after the NUL"s, R"({"a":1})"},
      {" {\"a\":1}\n", R"({"a":1})"},
      {R"({"b":[1,2.5,"x"],"b":{"c":null}})", R"({"b":[1,2.5,"x"],"b":{"c":null}})"},
      {nested_1000, nested_1000},
      {nested_1001, kRefused},
  };
  for (const ParseCase& parse_case : cases) {
    SCOPED_TRACE(parse_case.text.substr(0, 40));
    std::string outcome;
    try {
      outcome = CompactText(ParseEmbeddedMetadata(parse_case.text));
    } catch (const std::runtime_error& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, parse_case.expected);
  }
}

}  // namespace
}  // namespace abc_import
