#include "groom/attribute_kind.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace groom {
namespace {

using test_support::ParseGroom;
using test_support::ParseValue;

// The kind of `values` as plain values, and as the same text read as an attribute of a groom,
// where an array of numbers or of equal tuples is a column: both must give one answer.
std::optional<AttributeKind> KindOf(const std::string& name, const std::string& values) {
  const Value plain = ParseValue(values);
  const std::optional<AttributeKind> kind = ClassifyAttribute(name, *AsBulkArray(plain));
  const Groom groom = ParseGroom(R"({"strand_attributes":{"a":)" + values + "}}");
  const Value& read = std::get<Object>(groom.members[0].value.data)[0].value;
  EXPECT_EQ(ClassifyAttribute(name, *AsBulkArray(read)), kind) << name << " " << values << " read as a groom";
  return kind;
}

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
      // Only the first element decides; the others are judged later by the kind's rules.
      {"groom_uv", "[[0, 1], [0, 1, 2]]", AttributeKind::Vec2f},
      {"groom_width", "[1, [0, 1]]", AttributeKind::Float},
      // Anything else first is scalar; its elements are judged later by the numeric rules.
      {"groom_width", "[null]", AttributeKind::Float},
      {"groom_id", "[true]", AttributeKind::Int32},
      {"groom_width", R"([{"a":1}])", AttributeKind::Float},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.name, c.values), c.expected) << c.name << " " << c.values;
}

TEST(ClassifyAttribute, OtherTupleLengthsHaveNoKind) {
  for (const char* values : {"[[]]", "[[1]]", "[[1, 2, 3, 4]]", "[[[1, 2]]]", "[[1], [2]]"}) {
    EXPECT_EQ(KindOf("groom_x", values), std::nullopt) << values;
  }
}

}  // namespace
}  // namespace groom
