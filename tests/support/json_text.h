#pragma once
// Groom values for tests from JSON text, so cases read like the documents they stand for,
// and values printed back as compact JSON. The JSON layer's reader and writer do both.

#include "groom/groom.h"
#include "groom/set_member.h"
#include "groom/value.h"
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// `text` as an object of plain values (no columns); the test fails on a parse error.
inline groom::Object ParseObject(const std::string& text) {
  std::optional<groom::Object> object = json::ParseJsonObject(text);
  EXPECT_TRUE(object) << text;
  return object ? std::move(*object) : groom::Object{};
}

// Any JSON value as a plain value.
inline groom::Value ParseValue(const std::string& text) {
  groom::Object holder = ParseObject(R"({"v":)" + text + "}");
  return holder.empty() ? groom::Value{} : std::move(holder.front().value);
}

// `text` as `write` reads a groom: its bulk arrays become columns where they fit.
inline groom::Groom ParseGroom(const std::string& text) {
  std::optional<groom::Groom> groom = json::ParseGroomJson(text);
  EXPECT_TRUE(groom) << text;
  return groom ? std::move(*groom) : groom::Groom{};
}

// The member names of an object in their order (names may hold NUL bytes).
inline std::vector<std::string> MemberNames(const groom::Object& object) {
  std::vector<std::string> names;
  for (const groom::Member& member : object) names.push_back(member.name);
  return names;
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

}  // namespace test_support
