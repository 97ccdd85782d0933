/*
 * Pins the member-order rules of SetMember, RemoveMember, RemoveEveryMember and RemoveAtSlot, and
 * the lookup rules of FindMember, on objects parsed from JSON text. Removal fills the emptied slot
 * with the last member instead of shifting the rest. Setting removes the first member of that name
 * in this way and then appends the new value last. Lookups compare names byte for byte and return
 * the first of repeated names. Cases compare member names in order through MemberNames, or the
 * whole object, values included, through CompactText.
 */
#include "groom/set_member.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace groom {
namespace {

using test_support::CompactText;
using test_support::MemberNames;
using test_support::ParseObject;
using test_support::ParseValue;
using Names = std::vector<std::string>;

// Builds an integer-valued Value to set.
Value Int(std::int64_t i) { return NumberValue(IntNumber(i)); }

// The object text to start from, the name to set, and the member names expected afterwards.
struct SetCase {
  const char* object;
  const char* name;
  Names expected_order;
};

// Setting an existing member moves the last member into its slot and appends the new one.
TEST(SetMember, MemberOrderFollowsTheSlotRule) {
  // Trace for setting "b" on a,b,c,d: b's slot 1 takes the last member d, giving a,d,c, and then b
  // is appended, giving a,d,c,b. Setting the last member d moves nothing, so the order stays the
  // same.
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
  // For the repeated name, the first x at slot 0 is replaced by the last member b, giving b,a,x,
  // and the new x is appended, giving b,a,x,x.
  for (const SetCase& c : cases) {
    Object object = ParseObject(c.object);
    SetMember(object, c.name, Int(7));
    EXPECT_EQ(MemberNames(object), c.expected_order) << c.object << " set " << c.name;
    // Whatever moves, the name just set must be findable afterwards.
    EXPECT_NE(FindMember(object, c.name), nullptr);
  }
}

// Slot 0 of "a" takes c, the new value goes last, and the values of b and c are unchanged.
TEST(SetMember, NewValueIsTheLastMemberAndOldValuesStay) {
  Object object = ParseObject(R"({"a":1,"b":2,"c":3})");
  SetMember(object, "a", StringValue("new"));
  EXPECT_EQ(CompactText(object), R"({"c":3,"b":2,"a":"new"})");
}

// The caller's string is overwritten after the call, so the object must hold its own copy of the
// name and no view into the caller's string.
TEST(SetMember, CopiesTheName) {
  Object object;
  {
    std::string name = "groom_width";
    SetMember(object, name, Int(1));
    name.assign("XXXXXXXXXXX");
  }
  EXPECT_EQ(MemberNames(object), Names{"groom_width"});
}

// Names are compared by length and bytes, so "a", "a\0b" and "a\0c" are three distinct names:
// neither call replaces "a" or the other.
TEST(SetMember, KeepsTheBytesAfterANul) {
  Object object = ParseObject(R"({"a":0})");
  SetMember(object, std::string("a\0b", 3), Int(1));
  SetMember(object, std::string("a\0c", 3), Int(2));
  EXPECT_EQ(MemberNames(object), (Names{"a", std::string("a\0b", 3), std::string("a\0c", 3)}));
}

// Removing from x,a,x takes the first x at slot 0 and moves the last x there, giving x,a. A
// missing name returns false and leaves the order as it was.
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
      {R"({"x":1,"a":0,"x":2})", "x", true, {"x", "a"}},
  };
  for (const Case& c : cases) {
    Object object = ParseObject(c.object);
    EXPECT_EQ(RemoveMember(object, c.name), c.removed) << c.object;
    EXPECT_EQ(MemberNames(object), c.expected_order) << c.object << " remove " << c.name;
  }
}

// Removing every member of a name in one pass leaves what removing them one after the other,
// first occurrence first, leaves.
TEST(RemoveEveryMember, MatchesRemovingOneAfterTheOther) {
  // x appears first, in the middle, last and in runs, so the single pass must reproduce the moves
  // of repeated single removals. For example, x,a,x,b becomes b,a,x after the first removal and
  // b,a after the second, since the remaining x is then last.
  const char* const kObjects[] = {
      R"({})",
      R"({"x":1})",
      R"({"a":1,"b":2})",
      R"({"x":1,"a":2,"x":3,"b":4})",
      R"({"a":1,"x":2,"b":3,"x":4})",
      R"({"x":1,"x":2,"a":3,"x":4})",
      R"({"a":1,"b":2,"x":3,"x":4,"x":5})",
      R"({"x":1,"a":2,"b":3,"c":4,"x":5,"d":6,"x":7})",
  };
  for (const char* text : kObjects) {
    Object every = ParseObject(text);
    RemoveEveryMember(every, "x");
    Object one_by_one = ParseObject(text);
    // Repeats until RemoveMember reports that nothing of that name is left.
    while (RemoveMember(one_by_one, "x")) {
    }
    EXPECT_EQ(CompactText(every), CompactText(one_by_one)) << text;
  }
}

// The result is true when a member was moved into the slot: slot 1 takes d. Slot 2 is then the
// last member, so it is removed with nothing moved, which returns false.
TEST(RemoveAtSlot, MovesTheLastMemberIntoTheSlot) {
  Object object = ParseObject(R"({"a":1,"b":2,"c":3,"d":4})");
  EXPECT_TRUE(RemoveAtSlot(object, 1));
  EXPECT_EQ(CompactText(object), R"({"a":1,"d":4,"c":3})");
  EXPECT_FALSE(RemoveAtSlot(object, 2));
  EXPECT_EQ(CompactText(object), R"({"a":1,"d":4})");
}

// The keys differ only by an embedded NUL, by case, by a suffix or by being empty, so any lookup
// that is not exact on bytes would find the wrong value.
TEST(FindMember, ComparesExactBytesIncludingNul) {
  const Object object = ParseObject(R"({"a\u0000b":1,"a":2,"A":3,"ab":4,"":5})");
  const auto found = [&](std::string_view name) {
    const Value* value = FindMember(object, name);
    return value == nullptr ? std::string("none") : CompactText(*value);
  };
  EXPECT_EQ(found(std::string_view("a\0b", 3)), "1");
  EXPECT_EQ(found("a"), "2");
  EXPECT_EQ(found("A"), "3");
  EXPECT_EQ(found("ab"), "4");
  EXPECT_EQ(found(std::string_view()), "5");
  EXPECT_EQ(found(std::string_view("a\0c", 3)), "none");
  EXPECT_EQ(found("b"), "none");
}

// With repeated names, the first member is the one returned.
TEST(FindMember, FirstOfARepeatedNameWins) {
  const Object object = ParseObject(R"({"counts":[2],"counts":[3]})");
  EXPECT_EQ(CompactText(*FindMember(object, "counts")), "[2]");
}

// A value that is not an object has no members, and no search descends into arrays, even an array
// holding an object with that name.
TEST(FindMember, NonObjectHasNoMembers) {
  for (const char* text : {"[]", "null", "1", R"("positions")", R"([{"positions":1}])"}) {
    EXPECT_EQ(FindMember(ParseValue(text), "positions"), nullptr) << text;
  }
  const Value object = ParseValue(R"({"positions":1})");
  ASSERT_NE(FindMember(object, "positions"), nullptr);
  EXPECT_EQ(CompactText(*FindMember(object, "positions")), "1");
}

// Removing "a\0" (slot 1) moves the last member b into its place and leaves "a" alone.
TEST(RemoveMember, NameWithNulRemovesOnlyThatMember) {
  Object object = ParseObject(R"({"a":0,"a\u0000":1,"b":2})");
  EXPECT_TRUE(RemoveMember(object, std::string("a\0", 2)));
  EXPECT_EQ(MemberNames(object), (Names{"a", "b"}));
}

}  // namespace
}  // namespace groom
