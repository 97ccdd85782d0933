#include "groom/indexed_object.h"

#include "groom/set_member.h"
#include "json_literal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace groom {
namespace {

using groom_test::CompactText;

// The indexed object must order members exactly as the plain slot-rule helpers do, and its
// index must keep finding members after they were moved into freed slots.
TEST(IndexedObject, FollowsTheSlotRuleLikeThePlainHelpers) {
  JsonDocument document;
  auto& allocator = document.GetAllocator();
  IndexedObject indexed;
  JsonValue plain(rapidjson::kObjectType);
  std::mt19937 random(7);
  for (int step = 0; step < 4000; ++step) {
    const std::string name = "groom_" + std::to_string(random() % 40);
    if (random() % 3 == 0) {
      EXPECT_EQ(indexed.Remove(name), RemoveMember(plain, name));
    } else {
      indexed.Set(name, JsonValue(step), allocator);
      SetMember(plain, name, JsonValue(step), allocator);
    }
    ASSERT_EQ(CompactText(indexed.Value()), CompactText(plain)) << "step " << step;
    for (int probe = 0; probe < 40; ++probe) {
      const std::string probe_name = "groom_" + std::to_string(probe);
      const JsonValue* expected = FindMember(plain, probe_name);
      const JsonValue* found = indexed.Find(probe_name);
      ASSERT_EQ(found == nullptr, expected == nullptr) << probe_name;
      if (found != nullptr) {
        ASSERT_EQ(found->GetInt(), expected->GetInt()) << probe_name;
      }
    }
  }
}

TEST(IndexedObject, ReplacingAMemberMovesTheLastIntoItsSlot) {
  JsonDocument document;
  auto& allocator = document.GetAllocator();
  IndexedObject object;
  object.Set("groom_a", JsonValue(1), allocator);
  object.Set("groom_b", JsonValue(2), allocator);
  object.Set("groom_c", JsonValue(3), allocator);
  object.Set("groom_a", JsonValue(4), allocator);
  EXPECT_EQ(CompactText(object.Value()), R"({"groom_c":3,"groom_b":2,"groom_a":4})");
}

TEST(IndexedObject, NamesWithNulBytesAreDistinct) {
  JsonDocument document;
  auto& allocator = document.GetAllocator();
  IndexedObject object;
  using namespace std::string_view_literals;
  object.Set("groom_x\0a"sv, JsonValue(1), allocator);
  object.Set("groom_x\0b"sv, JsonValue(2), allocator);
  EXPECT_EQ(object.MemberCount(), 2u);
  EXPECT_EQ(object.Find("groom_x\0b"sv)->GetInt(), 2);
  EXPECT_EQ(object.Find("groom_x"), nullptr);
  EXPECT_EQ(CompactText(object.Value()), R"({"groom_x\u0000a":1,"groom_x\u0000b":2})");
}

}  // namespace
}  // namespace groom
