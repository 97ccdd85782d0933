/*
 * Checks AttributeObject against the plain groom helpers SetMember, RemoveMember and FindMember,
 * which work on an ordinary JSON object. A seeded random run of sets and removes compares the
 * compact text and every lookup after each step. Two fixed cases then pin down the slot rule on
 * replacement, and show that names differing only after a NUL byte stay distinct.
 */
#include "abc_import/attribute_object.h"

#include "groom/set_member.h"
#include "json_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace abc_import {
namespace {

using testing::CompactText;

// The indexed object must order members exactly as the plain slot-rule helpers do, and its
// index must keep finding members after they were moved into freed slots.
TEST(AttributeObject, FollowsTheSlotRuleLikeThePlainHelpers) {
  // The document only supplies the allocator that both the indexed and the plain object take their
  // values from.
  groom::JsonDocument document;
  auto& allocator = document.GetAllocator();
  AttributeObject indexed;
  groom::JsonValue plain(rapidjson::kObjectType);
  // The fixed seed of 7 makes a failure reproducible from the reported step number.
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step) {
    // There are only 40 possible names over 4000 steps, so names recur often, and both replacement
    // and removal of present and absent members are exercised.
    const std::string name = "groom_" + std::to_string(random() % 40);
    if (random() % 3 == 0) {
      EXPECT_EQ(indexed.Remove(name), groom::RemoveMember(plain, name));
    } else {
      indexed.Set(name, groom::JsonValue(step), allocator);
      groom::SetMember(plain, name, groom::JsonValue(step), allocator);
    }
    // ASSERT stops at the first divergence, because every later step would be compared against
    // states that already differ.
    ASSERT_EQ(CompactText(indexed.Value()), CompactText(plain)) << "step " << step;
    // All 40 names are probed, absent ones included, so the index must also return null for names
    // it has removed.
    for (int probe = 0; probe < 40; ++probe) {
      const std::string probe_name = "groom_" + std::to_string(probe);
      const groom::JsonValue* expected = groom::FindMember(plain, probe_name);
      const groom::JsonValue* found = indexed.Find(probe_name);
      ASSERT_EQ(found == nullptr, expected == nullptr) << probe_name;
      if (found != nullptr) {
        ASSERT_EQ(found->GetInt(), expected->GetInt()) << probe_name;
      }
    }
  }
}

TEST(AttributeObject, ReplacingAMemberMovesTheLastIntoItsSlot) {
  groom::JsonDocument document;
  auto& allocator = document.GetAllocator();
  AttributeObject object;
  object.Set("groom_a", groom::JsonValue(1), allocator);
  object.Set("groom_b", groom::JsonValue(2), allocator);
  object.Set("groom_c", groom::JsonValue(3), allocator);
  // The expected text traces the slot rule: a,b,c loses a, the last member c moves into its slot
  // (c,b), and a is appended with 4 (c,b,a).
  object.Set("groom_a", groom::JsonValue(4), allocator);
  EXPECT_EQ(CompactText(object.Value()), R"({"groom_c":3,"groom_b":2,"groom_a":4})");
}

TEST(AttributeObject, NamesWithNulBytesAreDistinct) {
  groom::JsonDocument document;
  auto& allocator = document.GetAllocator();
  AttributeObject object;
  using namespace std::string_view_literals;
  // The sv literals keep the NUL and the byte after it, which a plain const char* argument would
  // cut off.
  object.Set("groom_x\0a"sv, groom::JsonValue(1), allocator);
  object.Set("groom_x\0b"sv, groom::JsonValue(2), allocator);
  EXPECT_EQ(object.MemberCount(), 2u);
  EXPECT_EQ(object.Find("groom_x\0b"sv)->GetInt(), 2);
  // "groom_x" is a prefix of both stored names up to the NUL, and it must match neither.
  EXPECT_EQ(object.Find("groom_x"), nullptr);
  EXPECT_EQ(CompactText(object.Value()), R"({"groom_x\u0000a":1,"groom_x\u0000b":2})");
}

}  // namespace
}  // namespace abc_import
