#pragma once
// Small helpers for tests that build groom values from inline JSON text and print them back.

#include "groom/groom.h"
#include "groom/set_member.h"
#include "groom/value.h"
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace abc_import::import_test {

// Parses `text` as an object of plain values.
inline groom::Object ParseObject(std::string_view text) {
  std::optional<groom::Object> parsed = json::ParseJsonObject(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(groom::Object{});
}

inline std::string CompactText(const groom::Value& value) {
  std::string text;
  EXPECT_TRUE(json::WriteCompactJson(value, text));
  return text;
}

inline std::string CompactText(const groom::Object& object) {
  std::string text;
  EXPECT_TRUE(json::WriteCompactJson(object, text));
  return text;
}

inline std::string CompactText(const groom::Groom& groom) {
  std::ostringstream text;
  EXPECT_TRUE(json::WriteCompactJson(groom, text));
  return text.str();
}

// The compact text of the root member `name`, or "absent".
inline std::string MemberText(const groom::Groom& groom, std::string_view name) {
  const groom::Value* value = groom::FindMember(groom.members, name);
  return value == nullptr ? "absent" : CompactText(*value);
}

}  // namespace abc_import::import_test
