#include "groom/member_index.h"

#include "groom/json_literal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace groom {
namespace {

using groom_test::MemberNames;
using groom_test::ParseJson;
using Names = std::vector<std::string>;
using Positions = std::map<std::string, rapidjson::SizeType>;

// Indexes every member, a repeated name at its first occurrence, as an adopted object is.
MemberIndex IndexOf(const JsonValue& object) {
  MemberIndex index;
  for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i) {
    index.emplace(JsonString(object.MemberBegin()[i].name), i);
  }
  return index;
}

// The last member moves into the freed slot and its entry follows it, unless the entry belongs
// to an earlier member of the same name.
TEST(MemberIndex, RemovalMovesTheLastMemberAndItsEntry) {
  struct Case {
    const char* object;
    const char* removed;
    Names expected_order;
    Positions expected_index;
  };
  const Case cases[] = {
      {R"({"a":0,"b":0,"c":0,"d":0})", "b", {"a", "d", "c"}, {{"a", 0}, {"d", 1}, {"c", 2}}},
      {R"({"a":0,"b":0,"c":0,"d":0})", "d", {"a", "b", "c"}, {{"a", 0}, {"b", 1}, {"c", 2}}},
      {R"({"a":0})", "a", {}, {}},
      {R"({"x":0,"b":0,"x":0})", "b", {"x", "x"}, {{"x", 0}}},
      {R"({"a":0,"x":0,"b":0,"x":0})", "a", {"x", "x", "b"}, {{"x", 1}, {"b", 2}}},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document = ParseJson(c.object);
    MemberIndex index = IndexOf(document);
    RemoveIndexedMember(document, index, index.find(c.removed));
    EXPECT_EQ(MemberNames(document), c.expected_order) << c.object << " remove " << c.removed;
    EXPECT_EQ(Positions(index.begin(), index.end()), c.expected_index)
        << c.object << " remove " << c.removed;
  }
}

TEST(MemberIndex, AppendedMemberIsIndexedUnderItsFullName) {
  groom::JsonDocument document = ParseJson(R"({"a":0})");
  MemberIndex index = IndexOf(document);
  using namespace std::string_view_literals;
  AppendIndexedMember(document, index, "b\0c"sv, JsonValue(2), document.GetAllocator());
  EXPECT_EQ(MemberNames(document), (Names{"a", std::string("b\0c", 3)}));
  ASSERT_EQ(index.count("b\0c"sv), 1u);
  EXPECT_EQ(document.MemberBegin()[index.find("b\0c"sv)->second].value.GetInt(), 2);
}

}  // namespace
}  // namespace groom
