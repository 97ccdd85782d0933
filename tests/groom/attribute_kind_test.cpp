#include "groom/attribute_kind.h"

#include "groom/json_literal.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace groom {
namespace {

using groom_test::ParseJson;

TEST(ClassifyAttribute, KindFollowsNameAndFirstElement) {
  struct Case {
    const char* name;
    const char* values;
    AttributeKind expected;
  };
  const Case cases[] = {
      {"groom_width", "[1, 2]", AttributeKind::Float},
      {"groom_width", "[1.5]", AttributeKind::Float},
      {"groom_id", "[1.0, 2.0]", AttributeKind::Int32},
      {"groom_guide", "[1]", AttributeKind::Int32},
      {"groom_group_id", "[1]", AttributeKind::Int32},
      {"groom_clumpid", "[1]", AttributeKind::Int32},
      {"groom_clump_id", "[1]", AttributeKind::Int32},
      {"groom_version_major", "[1]", AttributeKind::Int32},
      {"groom_version_minor", "[1]", AttributeKind::Int32},
      {"groom_ID", "[1]", AttributeKind::Float},
      {"groom_id_", "[1]", AttributeKind::Float},
      {"groom_tool", R"(["x"])", AttributeKind::String},
      {"groom_id", R"(["x", 1])", AttributeKind::String},
      {"groom_uv", "[[0, 1]]", AttributeKind::Vec2f},
      {"groom_closest_guides", "[[0, 1]]", AttributeKind::Vec2f},
      {"groom_closest_guides", "[[0, 1, 2]]", AttributeKind::Vec3i},
      {"groom_color", "[[0, 1, 2]]", AttributeKind::Vec3f},
      {"groom_id", "[[0, 1, 2]]", AttributeKind::Vec3f},
      // Anything else first is scalar; its elements are judged later by the numeric rules.
      {"groom_width", "[null]", AttributeKind::Float},
      {"groom_id", "[true]", AttributeKind::Int32},
      {"groom_width", R"([{"a":1}])", AttributeKind::Float},
  };
  for (const Case& c : cases) {
    groom::JsonDocument values = ParseJson(c.values);
    EXPECT_EQ(ClassifyAttribute(c.name, JsonElements(values)), c.expected) << c.name << " " << c.values;
  }
}

TEST(ClassifyAttribute, OtherArrayExtentsAreRefused) {
  for (const char* values : {"[[]]", "[[1]]", "[[1, 2, 3, 4]]", "[[[1, 2]]]"}) {
    groom::JsonDocument document = ParseJson(values);
    try {
      ClassifyAttribute("groom_x", JsonElements(document));
      ADD_FAILURE() << values;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Only vec2/vec3 groom attributes are supported") << values;
    }
  }
}

}  // namespace
}  // namespace groom
