#include "abc_import/node_merge.h"

#include "json_test_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::CompactText;
using import_test::ParseValue;

// One node's attribute objects as JSON text.
struct NodeText {
  const char* point;
  const char* strand;
  const char* groom;
};

NodeAttributeSet MakeNode(const NodeText& text, groom::JsonAllocator& allocator) {
  NodeAttributeSet node;
  node.point = IndexedObject(ParseValue(text.point, allocator));
  node.strand = IndexedObject(ParseValue(text.strand, allocator));
  node.groom = IndexedObject(ParseValue(text.groom, allocator));
  return node;
}

struct MergeCase {
  const char* label;
  std::vector<NodeText> nodes;
  const char* expected;  // point|strand|groom texts joined by '|', or the error message
  bool fails;
};

std::string MergeAll(const std::vector<NodeText>& nodes) {
  groom::JsonDocument document;
  MergedAttributes merged;
  bool first = true;
  for (const NodeText& text : nodes) {
    MergeNodeAttributes(MakeNode(text, document.GetAllocator()), merged, first, document.GetAllocator());
    first = false;
  }
  return CompactText(merged.objects.point.Value()) + "|" + CompactText(merged.objects.strand.Value()) + "|" +
         CompactText(merged.objects.groom.Value());
}

TEST(NodeMerge, ConcatenatesInNodeOrderOrRejectsDifferentSchemas) {
  const std::vector<MergeCase> cases = {
      {"single node is taken unchanged",
       {{R"({"groom_b":[1],"groom_a":[2.0]})", R"({"groom_s":["x"]})", R"({"groom_tool":["T"]})"}},
       R"({"groom_b":[1],"groom_a":[2.0]}|{"groom_s":["x"]}|{"groom_tool":["T"]})", false},
      {"point and strand arrays appended, member order of the first node",
       {{R"({"groom_w":[1.0,2.0],"groom_v":[[1,2]]})", R"({"groom_guide":[1]})", R"({"groom_tool":["T"]})"},
        {R"({"groom_v":[[3,4]],"groom_w":[3.0]})", R"({"groom_guide":[0,0]})", R"({"groom_tool":["T"]})"},
        {R"({"groom_w":[4.5],"groom_v":["mixed forms are not compared"]})", R"({"groom_guide":[]})",
         R"({"groom_tool":["T"]})"}},
       R"({"groom_w":[1.0,2.0,3.0,4.5],"groom_v":[[1,2],[3,4],"mixed forms are not compared"]}|)"
       R"({"groom_guide":[1,0,0]}|{"groom_tool":["T"]})",
       false},
      {"a later node missing a strand attribute",
       {{R"({})", R"({"groom_guide":[1]})", R"({})"}, {R"({})", R"({})", R"({})"}},
       "Curve nodes have inconsistent attributes; export a consistent groom schema", true},
      {"a later node with an extra point attribute",
       {{R"({})", R"({})", R"({})"}, {R"({"groom_w":[1.0]})", R"({})", R"({})"}},
       "Curve nodes have inconsistent attributes; export a consistent groom schema", true},
      {"same count, other name",
       {{R"({})", R"({"groom_guide":[1]})", R"({})"}, {R"({})", R"({"groom_id":[1]})", R"({})"}},
       "Curve nodes have mismatched attribute names", true},
      {"names that differ only after a NUL",
       {{R"({})", R"({"groom_\u0000a":[1]})", R"({})"}, {R"({})", R"({"groom_\u0000b":[1]})", R"({})"}},
       "Curve nodes have mismatched attribute names", true},
      {"groom attributes with different strings",
       {{R"({})", R"({})", R"({"groom_tool":["A"]})"}, {R"({})", R"({})", R"({"groom_tool":["B"]})"}},
       "Curve nodes have different constant attributes; use uniform strand attributes", true},
      {"groom attributes compared as text: integer against float",
       {{R"({})", R"({})", R"({"groom_id":[1]})"}, {R"({})", R"({})", R"({"groom_id":[1.0]})"}},
       "Curve nodes have different constant attributes; use uniform strand attributes", true},
      {"groom attributes compared as text: member order",
       {{R"({})", R"({})", R"({"groom_a":[1],"groom_b":[2]})"}, {R"({})", R"({})", R"({"groom_b":[2],"groom_a":[1]})"}},
       "Curve nodes have different constant attributes; use uniform strand attributes", true},
      {"a third node differing from the first is caught",
       {{R"({})", R"({})", R"({"groom_tool":["A"]})"},
        {R"({})", R"({})", R"({"groom_tool":["A"]})"},
        {R"({})", R"({})", R"({})"}},
       "Curve nodes have different constant attributes; use uniform strand attributes", true},
  };
  for (const MergeCase& merge_case : cases) {
    SCOPED_TRACE(merge_case.label);
    if (merge_case.fails) {
      try {
        MergeAll(merge_case.nodes);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), merge_case.expected);
      }
    } else {
      EXPECT_EQ(MergeAll(merge_case.nodes), merge_case.expected);
    }
  }
}

// Merging appends to the merged arrays in place: the document's memory pool, which never
// gives memory back, grows by a fixed amount per node instead of by a copy of all that came
// before.
TEST(NodeMerge, ManyNodesKeepEveryElementInOrderInLinearMemory) {
  groom::JsonDocument document;
  auto& allocator = document.GetAllocator();
  MergedAttributes merged;
  constexpr int kNodes = 20000;
  for (int i = 0; i < kNodes; ++i) {
    NodeAttributeSet node;
    groom::JsonValue values(rapidjson::kArrayType);
    values.PushBack(i, allocator).PushBack(-i, allocator);
    node.point.Set("groom_w", std::move(values), allocator);
    MergeNodeAttributes(std::move(node), merged, i == 0, allocator);
  }
  // About 0.9 KiB per node today; a copy per merge would need megabytes per node.
  EXPECT_LT(allocator.Size(), std::size_t{4096} * kNodes);
  const groom::JsonValue& merged_values = *merged.objects.point.Find("groom_w");
  ASSERT_EQ(merged_values.Size(), 2u * kNodes);
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_EQ(merged_values[2 * i].GetInt(), i);
    ASSERT_EQ(merged_values[2 * i + 1].GetInt(), -i);
  }
}

}  // namespace
}  // namespace abc_import
