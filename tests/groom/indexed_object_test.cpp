#include "groom/indexed_object.h"

#include "support/json_text.h"
#include "groom/set_member.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace groom {
namespace {

using test_support::CompactText;
using test_support::MemberNames;
using test_support::ParseObject;
using Names = std::vector<std::string>;

Value Int(std::int64_t i) { return NumberValue(IntNumber(i)); }

// The indexed object must order members exactly as the plain slot-rule helpers do, and its
// index must keep finding members after they were moved into freed slots.
TEST(IndexedObject, FollowsTheSlotRuleLikeThePlainHelpers) {
  IndexedObject indexed;
  Object plain;
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step) {
    const std::string name = "groom_" + std::to_string(random() % 40);
    if (random() % 3 == 0) {
      EXPECT_EQ(indexed.Remove(name), RemoveMember(plain, name));
    } else {
      indexed.Set(name, Int(step));
      SetMember(plain, name, Int(step));
    }
    ASSERT_EQ(CompactText(indexed.Members()), CompactText(plain)) << "step " << step;
    for (int probe = 0; probe < 40; ++probe) {
      const std::string probe_name = "groom_" + std::to_string(probe);
      const Value* expected = FindMember(plain, probe_name);
      const Value* found = indexed.Find(probe_name);
      ASSERT_EQ(found == nullptr, expected == nullptr) << probe_name;
      if (found != nullptr) {
        ASSERT_EQ(AsNumber(*found)->bits.i, AsNumber(*expected)->bits.i) << probe_name;
      }
    }
  }
}

TEST(IndexedObject, ReplacingAMemberMovesTheLastIntoItsSlot) {
  IndexedObject object;
  object.Set("groom_a", Int(1));
  object.Set("groom_b", Int(2));
  object.Set("groom_c", Int(3));
  object.Set("groom_a", Int(4));
  EXPECT_EQ(CompactText(object.Members()), R"({"groom_c":3,"groom_b":2,"groom_a":4})");
}

TEST(IndexedObject, NamesWithNulBytesAreDistinct) {
  IndexedObject object;
  using namespace std::string_view_literals;
  object.Set("groom_x\0a"sv, Int(1));
  object.Set("groom_x\0b"sv, Int(2));
  EXPECT_EQ(object.MemberCount(), 2u);
  EXPECT_EQ(AsNumber(*object.Find("groom_x\0b"sv))->bits.i, 2);
  EXPECT_EQ(object.Find("groom_x"), nullptr);
  EXPECT_EQ(CompactText(object.Members()), R"({"groom_x\u0000a":1,"groom_x\u0000b":2})");
}

// An adopted object is indexed member by member; removing one moves the last member into its
// slot and the index follows it. Of a repeated name only the first occurrence is indexed, and
// it keeps its entry when a later member of that name is the one moved.
TEST(IndexedObject, AdoptedObjectRemovalMovesTheLastMemberAndItsEntry) {
  struct Case {
    const char* object;
    const char* removed;
    Names expected_order;
  };
  const Case cases[] = {
      {R"({"a":0,"b":1,"c":2,"d":3})", "b", {"a", "d", "c"}},
      {R"({"a":0,"b":1,"c":2,"d":3})", "d", {"a", "b", "c"}},
      {R"({"a":0,"b":1,"c":2,"d":3})", "a", {"d", "b", "c"}},
      {R"({"a":0})", "a", {}},
      {R"({"x":0,"b":1,"x":2})", "b", {"x", "x"}},
      {R"({"a":0,"x":1,"b":2,"x":3})", "a", {"x", "x", "b"}},
  };
  for (const Case& c : cases) {
    const Object original = ParseObject(c.object);
    IndexedObject object(ParseObject(c.object));
    EXPECT_TRUE(object.Remove(c.removed)) << c.object;
    EXPECT_EQ(MemberNames(object.Members()), c.expected_order) << c.object << " remove " << c.removed;
    EXPECT_EQ(object.Find(c.removed), nullptr) << c.object << " remove " << c.removed;
    // Every remaining name still finds the value of its first occurrence in the original.
    for (const std::string& name : c.expected_order) {
      const Value* found = object.Find(name);
      ASSERT_NE(found, nullptr) << c.object << " remove " << c.removed << ": " << name;
      EXPECT_EQ(CompactText(*found), CompactText(*FindMember(original, name))) << c.object << ": " << name;
    }
  }
}

TEST(IndexedObject, TakeLeavesAnEmptyObjectThatIndexesAfresh) {
  IndexedObject object(ParseObject(R"({"a":1,"b":2})"));
  EXPECT_EQ(CompactText(object.Take()), R"({"a":1,"b":2})");
  EXPECT_EQ(object.MemberCount(), 0u);
  EXPECT_EQ(object.Find("a"), nullptr);
  object.Set("b", Int(3));
  EXPECT_EQ(CompactText(object.Members()), R"({"b":3})");
}

}  // namespace
}  // namespace groom
