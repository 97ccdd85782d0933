#pragma once
// Builds JSON values for tests from text, so cases read like the documents they stand for.

#include "groom/json_types.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

namespace groom_test {

// Parses `text` with RapidJSON's default flags; the test fails on a parse error.
inline groom::JsonDocument ParseJson(const std::string& text) {
  groom::JsonDocument document;
  document.Parse(text.c_str());
  EXPECT_FALSE(document.HasParseError()) << text;
  return document;
}

// The member names of an object in their order (names may hold NUL bytes).
inline std::vector<std::string> MemberNames(const groom::JsonValue& object) {
  std::vector<std::string> names;
  for (const auto& member : object.GetObject()) {
    names.emplace_back(member.name.GetString(), member.name.GetStringLength());
  }
  return names;
}

// The value as compact JSON text, written with RapidJSON's default flags.
inline std::string CompactText(const groom::JsonValue& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  EXPECT_TRUE(value.Accept(writer));
  return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace groom_test
