#include "groom/set_member.h"

#include "groom/json_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace groom {
namespace {

using groom_test::MemberNames;
using groom_test::ParseJson;
using Names = std::vector<std::string>;

struct SetCase {
  const char* object;
  const char* name;
  Names expected_order;
};

// Setting an existing member moves the last member into its slot and appends the new one.
TEST(SetMember, MemberOrderFollowsTheSlotRule) {
  const SetCase cases[] = {
      {R"({})", "a", {"a"}},
      {R"({"a":0,"b":0})", "c", {"a", "b", "c"}},
      {R"({"a":0,"b":0,"c":0,"d":0})", "b", {"a", "d", "c", "b"}},
      {R"({"a":0,"b":0,"c":0,"d":0})", "a", {"d", "b", "c", "a"}},
      {R"({"a":0,"b":0,"c":0,"d":0})", "d", {"a", "b", "c", "d"}},
      {R"({"a":0})", "a", {"a"}},
      // Only the first of a repeated name is removed.
      {R"({"x":0,"a":0,"x":0,"b":0})", "x", {"b", "a", "x", "x"}},
  };
  for (const SetCase& c : cases) {
    groom::JsonDocument document = ParseJson(c.object);
    SetMember(document, c.name, JsonValue(7), document.GetAllocator());
    EXPECT_EQ(MemberNames(document), c.expected_order) << c.object << " set " << c.name;
    const JsonValue* value = FindMember(document, c.name);
    ASSERT_NE(value, nullptr);
  }
}

TEST(SetMember, NewValueIsTheLastMemberAndOldValuesStay) {
  groom::JsonDocument document = ParseJson(R"({"a":1,"b":2,"c":3})");
  SetMember(document, "a", JsonValue("new"), document.GetAllocator());
  EXPECT_EQ(document["c"].GetInt(), 3);
  EXPECT_EQ(document["b"].GetInt(), 2);
  EXPECT_STREQ(document.MemberBegin()[2].value.GetString(), "new");
}

TEST(SetMember, CopiesTheName) {
  groom::JsonDocument document(rapidjson::kObjectType);
  {
    std::string name = "groom_width";
    SetMember(document, name, JsonValue(1), document.GetAllocator());
    name.assign("XXXXXXXXXXX");
  }
  EXPECT_EQ(MemberNames(document), Names{"groom_width"});
}

TEST(SetMember, KeepsTheBytesAfterANul) {
  groom::JsonDocument document = ParseJson(R"({"a":0})");
  SetMember(document, std::string("a\0b", 3), JsonValue(1), document.GetAllocator());
  SetMember(document, std::string("a\0c", 3), JsonValue(2), document.GetAllocator());
  EXPECT_EQ(MemberNames(document), (Names{"a", std::string("a\0b", 3), std::string("a\0c", 3)}));
}

TEST(RemoveMember, MovesTheLastMemberIntoTheSlot) {
  struct Case {
    const char* object;
    const char* name;
    bool removed;
    Names expected_order;
  };
  const Case cases[] = {
      {R"({"a":0,"b":0,"c":0})", "a", true, {"c", "b"}},
      {R"({"a":0,"b":0,"c":0})", "c", true, {"a", "b"}},
      {R"({"a":0,"b":0,"c":0})", "z", false, {"a", "b", "c"}},
      {R"({"a":0})", "a", true, {}},
      {R"({})", "a", false, {}},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document = ParseJson(c.object);
    EXPECT_EQ(RemoveMember(document, c.name), c.removed) << c.object;
    EXPECT_EQ(MemberNames(document), c.expected_order) << c.object << " remove " << c.name;
  }
}

TEST(FindMember, ComparesExactBytesIncludingNul) {
  groom::JsonDocument document = ParseJson(R"({"a\u0000b":1,"a":2,"A":3,"ab":4,"":5})");
  const std::string with_nul("a\0b", 3);
  ASSERT_NE(FindMember(document, with_nul), nullptr);
  EXPECT_EQ(FindMember(document, with_nul)->GetInt(), 1);
  EXPECT_EQ(FindMember(document, "a")->GetInt(), 2);
  EXPECT_EQ(FindMember(document, "A")->GetInt(), 3);
  EXPECT_EQ(FindMember(document, "ab")->GetInt(), 4);
  EXPECT_EQ(FindMember(document, std::string_view())->GetInt(), 5);
  EXPECT_EQ(FindMember(document, std::string("a\0c", 3)), nullptr);
  EXPECT_EQ(FindMember(document, "b"), nullptr);
}

TEST(FindMember, FirstOfARepeatedNameWins) {
  groom::JsonDocument document = ParseJson(R"({"counts":[2],"counts":[3]})");
  EXPECT_EQ((*FindMember(document, "counts"))[0].GetInt(), 2);
}

TEST(FindMember, NonObjectHasNoMembers) {
  for (const char* text : {"[]", "null", "1", R"("positions")"}) {
    groom::JsonDocument document = ParseJson(text);
    EXPECT_EQ(FindMember(document, "positions"), nullptr) << text;
  }
}

TEST(RemoveMember, NameWithNulRemovesOnlyThatMember) {
  groom::JsonDocument document = ParseJson(R"({"a":0,"a\u0000":1,"b":2})");
  EXPECT_TRUE(RemoveMember(document, std::string("a\0", 2)));
  EXPECT_EQ(MemberNames(document), (Names{"a", "b"}));
}

}  // namespace
}  // namespace groom
