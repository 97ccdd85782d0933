#pragma once
// Small helpers for tests that build JSON values from inline text and print them back.

#include "json/json_text.h"

#include <gtest/gtest.h>
#include "groom/json_types.h"

#include <string>
#include <string_view>

namespace abc_import::import_test {

// Parses `text` as a value owned by `allocator`.
inline groom::JsonValue ParseValue(std::string_view text, groom::JsonDocument::AllocatorType& allocator) {
  groom::JsonDocument parsed;
  parsed.Parse(text.data(), text.size());
  EXPECT_FALSE(parsed.HasParseError()) << text;
  return groom::JsonValue(parsed, allocator);
}

inline std::string CompactText(const groom::JsonValue& value) {
  std::string text;
  EXPECT_TRUE(json::WriteCompactJson(value, text));
  return text;
}

}  // namespace abc_import::import_test
