/*
 * Checks how per-node attribute sets combine into one groom's attributes. MergeNodeAttributes is
 * called once per curve node into a shared MergedAttributes, with its flag true only on the first
 * call. Some tests build NodeAttributeSet values directly from JSON text or column values; others
 * write two-node archives and run the whole import, so the merge rules are seen through
 * ImportAlembicGroomFromBytes. Point and strand values are appended in node order, groom values
 * must match the first node's, and schema differences end in one of three runtime_error messages.
 */
#include "abc_import/node_merge.h"

#include "archive_builder.h"
#include "json_test_util.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace abc_import {
namespace {

using import_test::CompactText;
using import_test::ParseObject;

// One node's attribute objects as JSON text.
struct NodeText {
  const char* point;
  const char* strand;
  const char* groom;
};

// Each text must parse as a JSON object, and its member order is kept, which the member-order rows
// rely on.
NodeAttributeSet MakeNode(const NodeText& text) {
  NodeAttributeSet node;
  node.point = IndexedObject(ParseObject(text.point));
  node.strand = IndexedObject(ParseObject(text.strand));
  node.groom = IndexedObject(ParseObject(text.groom));
  return node;
}

// fails selects whether expected is compared with the merged text or with the thrown message.
struct MergeCase {
  const char* label;
  std::vector<NodeText> nodes;
  const char* expected;  // point|strand|groom texts joined by '|', or the error message
  bool fails;
};

// first is true only for the first node: that node's set is taken as given and each later one is
// checked against it, as the rows below show.
std::string MergeAll(const std::vector<NodeText>& nodes) {
  MergedAttributes merged;
  bool first = true;
  for (const NodeText& text : nodes) {
    MergeNodeAttributes(MakeNode(text), merged, first);
    first = false;
  }
  // The three merged collections are written compactly and joined with '|', the form used by
  // MergeCase::expected.
  return CompactText(merged.objects.point.Members()) + "|" + CompactText(merged.objects.strand.Members()) + "|" +
         CompactText(merged.objects.groom.Members());
}

TEST(NodeMerge, ConcatenatesInNodeOrderOrRejectsDifferentSchemas) {
  // The rows show that members keep the first node's order even when a later node lists them
  // otherwise. A string joins arrays of pairs uncompared, and an empty strand array adds nothing.
  // Names are compared past an embedded NUL. Groom values differ on integer 1 against 1.0 and on
  // member order alone.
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
    // A failing row must throw runtime_error with exactly the expected text; returning without a
    // throw is recorded as a failure, and any other exception type fails the whole test.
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

// Values of one name that two nodes hold alike are joined as numbers; held otherwise (another
// number type, another width, strings) they become the concatenation of their elements, which
// writes the same text as the values would one after the other.
TEST(NodeMerge, ColumnsJoinAsNumbersOrElementByElement) {
  using groom::DoubleColumn;
  using groom::IntegerColumn;
  using groom::Value;
  struct ColumnCase {
    const char* label;
    std::vector<Value> nodes;  // the values of "groom_w", node by node
    const char* expected;
    bool column;  // whether the merged values are still a column
  };
  // A string array is not a column, so every row holding it ends as a mixed array, even strings
  // joined with strings.
  const Value strings{groom::Array{groom::StringValue("a")}};
  // The second constructor argument is the tuple width, with 0 for plain numbers:
  // IntegerColumn({1, 2}, 2) is the single pair [1,2], while IntegerColumn({1, 2}, 0) is the two
  // numbers 1 and 2.
  const std::vector<ColumnCase> cases = {
      {"doubles and doubles", {Value{DoubleColumn({1, 2}, 0)}, Value{DoubleColumn({3.5}, 0)}}, "[1.0,2.0,3.5]", true},
      {"integer pairs and integer pairs", {Value{IntegerColumn({1, 2}, 2)}, Value{IntegerColumn({-3, 4}, 2)}},
       "[[1,2],[-3,4]]", true},
      {"doubles and integers", {Value{DoubleColumn({1, 2}, 0)}, Value{IntegerColumn({3}, 0)}}, "[1.0,2.0,3]", false},
      {"pairs and triples", {Value{DoubleColumn({1, 2}, 2)}, Value{DoubleColumn({3, 4, 5}, 3)}},
       "[[1.0,2.0],[3.0,4.0,5.0]]", false},
      {"numbers and tuples", {Value{IntegerColumn({1, 2}, 0)}, Value{IntegerColumn({3, 4}, 2)}}, "[1,2,[3,4]]", false},
      {"doubles and strings", {Value{DoubleColumn({1}, 0)}, strings}, R"([1.0,"a"])", false},
      {"strings and triples", {strings, Value{DoubleColumn({1, 2, 3}, 3)}}, R"(["a",[1.0,2.0,3.0]])", false},
      {"strings and strings", {strings, strings}, R"(["a","a"])", false},
      {"a column after a mismatch joins element by element",
       {Value{DoubleColumn({1}, 0)}, Value{IntegerColumn({2}, 0)}, Value{DoubleColumn({3}, 0)}}, "[1.0,2,3.0]", false},
  };
  for (const ColumnCase& column_case : cases) {
    SCOPED_TRACE(column_case.label);
    MergedAttributes merged;
    bool first = true;
    for (const Value& values : column_case.nodes) {
      NodeAttributeSet node;
      // The table is const, so each fresh node gets a copy of the row's value before being moved
      // into the merge.
      node.point.Set("groom_w", Value(values));
      MergeNodeAttributes(std::move(node), merged, first);
      first = false;
    }
    const Value& result = *merged.objects.point.Find("groom_w");
    EXPECT_EQ(CompactText(result), column_case.expected);
    // Text alone cannot tell a column from an array of the same elements, so the alternative held
    // is checked too.
    EXPECT_EQ(std::holds_alternative<groom::Column>(result.data), column_case.column);
  }
}

// Fills the ".arbGeomParams" and ".userProperties" of one curve node.
using FillNode = std::function<void(abc::CompoundWriter params, abc::CompoundWriter user)>;

// An archive of two curve nodes of one strand of two points each.
std::string TwoNodeArchive(const FillNode& first, const FillNode& second) {
  // The nodes are named a and b by comparing the pointer with &first, so the loop needs no index;
  // both hold the same two-point strand.
  return import_test::BuildArchive([&](abc::ObjectWriter top) {
    for (const FillNode* fill : {&first, &second}) {
      abc::CurvesWriter curves(top, fill == &first ? "a" : "b");
      const Imath::V3f points[] = {{0, 0, 0}, {1, 0, 0}};
      const std::int32_t counts[] = {2};
      curves.Set({points, counts});
      (*fill)(curves.ArbGeomParams(), curves.UserProperties());
      curves.Close();
    }
  });
}

// The point attributes imported from the two nodes, or the message.
std::string PointAttributesOfTwoNodes(const FillNode& first, const FillNode& second) {
  // The archive is built outside the try, so an error while writing it is not turned into a
  // message string to compare.
  const std::string bytes = TwoNodeArchive(first, second);
  try {
    return import_test::MemberText(ImportAlembicGroomFromBytes(import_test::AsBytes(bytes)), "point_attributes");
  } catch (const std::exception& error) {
    return error.what();
  }
}

// A vertex parameter "groom_w" holding two elements of `type`.
template <typename T>
FillNode Vertex(abc::DataType type, std::vector<T> values, const char* interpretation = nullptr) {
  // values and interpretation are captured by copy. The count 2 is the point count, so values must
  // hold two elements of the type's extent, for example four floats for pairs.
  return [=](abc::CompoundWriter params, abc::CompoundWriter) {
    abc::MetaData tags = import_test::Tags({{"geoScope", "vtx"}});
    // Multi-component rows pass "vector", since the attribute tests show a float triple without an
    // interpretation being rejected.
    if (interpretation != nullptr) tags.Set("interpretation", interpretation);
    import_test::SetValues(abc::CreateArrayProperty(params, "groom_w", type, tags), values, 2);
  };
}

// Writes groom_w as two strings, one per point, through SetSample rather than SetValues.
FillNode VertexStrings() {
  return [](abc::CompoundWriter params, abc::CompoundWriter) {
    const std::string texts[] = {"x", "y"};
    abc::SetSample(abc::CreateArrayProperty(params, "groom_w", {abc::Pod::String, 1},
                                            import_test::Tags({{"geoScope", "vtx"}})),
                   texts);
  };
}

TEST(NodeMerge, CurveNodesStoringANameDifferentlyGiveTheConcatenatedText) {
  using abc::Pod;
  struct StorageCase {
    const char* label;
    FillNode first;
    FillNode second;
    const char* expected;
  };
  // Each node's numbers keep their form: floats print with .0 and integers without, so "float32
  // and int32" reads 0.5,1.0,3,4. Mismatched extents or strings give one array of each node's
  // elements.
  const std::vector<StorageCase> cases = {
      {"float32 and float64", Vertex<float>({Pod::Float32, 1}, {0.5f, 0.25f}),
       Vertex<double>({Pod::Float64, 1}, {0.1, -2}), R"({"groom_w":[0.5,0.25,0.1,-2.0]})"},
      {"int16 and int32", Vertex<std::int16_t>({Pod::Int16, 1}, {1, -2}), Vertex<std::int32_t>({Pod::Int32, 1}, {3, 4}),
       R"({"groom_w":[1,-2,3,4]})"},
      {"float32 and int32", Vertex<float>({Pod::Float32, 1}, {0.5f, 1}), Vertex<std::int32_t>({Pod::Int32, 1}, {3, 4}),
       R"({"groom_w":[0.5,1.0,3,4]})"},
      {"float pairs and float triples", Vertex<float>({Pod::Float32, 2}, {1, 2, 3, 4}, "vector"),
       Vertex<float>({Pod::Float32, 3}, {5, 6, 7, 8, 9, 10}, "vector"),
       R"({"groom_w":[[1.0,2.0],[3.0,4.0],[5.0,6.0,7.0],[8.0,9.0,10.0]]})"},
      {"integer triples and float triples", Vertex<std::int32_t>({Pod::Int32, 3}, {1, 2, 3, 4, 5, 6}, "vector"),
       Vertex<float>({Pod::Float32, 3}, {7, 8, 9, 10, 11, 12}, "vector"),
       R"({"groom_w":[[1,2,3],[4,5,6],[7.0,8.0,9.0],[10.0,11.0,12.0]]})"},
      {"floats and strings", Vertex<float>({Pod::Float32, 1}, {0.5f, 0.25f}), VertexStrings(),
       R"({"groom_w":[0.5,0.25,"x","y"]})"},
      {"strings and float pairs", VertexStrings(), Vertex<float>({Pod::Float32, 2}, {1, 2, 3, 4}, "vector"),
       R"({"groom_w":["x","y",[1.0,2.0],[3.0,4.0]]})"},
  };
  for (const StorageCase& storage : cases) {
    SCOPED_TRACE(storage.label);
    EXPECT_EQ(PointAttributesOfTwoNodes(storage.first, storage.second), storage.expected);
  }
}

// A float scalar user property "groom_x" of `values.size()` components.
FillNode UserFloats(std::vector<float> values) {
  // The interpretation is "vector" for more than one component and empty for one. The extent is
  // the vector's size, so {1, nan} is one float pair, written as a single sample.
  return [=](abc::CompoundWriter, abc::CompoundWriter user) {
    const abc::MetaData tags = import_test::Tags({{"interpretation", values.size() > 1 ? "vector" : ""}});
    const abc::DataType type{abc::Pod::Float32, static_cast<std::uint8_t>(values.size())};
    import_test::SetValues(abc::CreateScalarProperty(user, "groom_x", type, tags), values, 1);
  };
}

// Groom attributes are compared by value, also past a number JSON cannot hold (which the
// module's read returns as it is): a NaN matches only a NaN.
TEST(NodeMerge, GroomAttributesCompareByValueAlsoWhereJsonHasNoText) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  constexpr const char* kDifferent = "Curve nodes have different constant attributes; use uniform strand attributes";
  struct TextCase {
    const char* label;
    FillNode first;
    FillNode second;
    const char* expected;  // the import's message, "" when it succeeds
  };
  // A NaN equals a NaN in the same place, but NaN against infinity, 0 against -0, a plain number
  // or a longer tuple all differ, so the comparison is neither plain float equality nor JSON text.
  const std::vector<TextCase> cases = {
      {"NaN and NaN", UserFloats({nan}), UserFloats({nan}), ""},
      {"pairs equal up to NaN, then infinity", UserFloats({1, nan}), UserFloats({1, infinity}), kDifferent},
      {"pairs equal but for the sign of zero", UserFloats({1, 0.0f}), UserFloats({1, -0.0f}), kDifferent},
      {"infinity and infinity", UserFloats({infinity, 2}), UserFloats({infinity, 2}), ""},
      {"NaN and a number", UserFloats({nan}), UserFloats({1}), kDifferent},
      {"NaN and a pair starting with NaN", UserFloats({nan}), UserFloats({nan, 0}), kDifferent},
      {"pairs differing before NaN", UserFloats({1, nan}), UserFloats({2, nan}), kDifferent},
  };
  for (const TextCase& text_case : cases) {
    SCOPED_TRACE(text_case.label);
    const std::string bytes = TwoNodeArchive(text_case.first, text_case.second);
    // The import's result is dropped, since only success or the message is compared.
    EXPECT_EQ(test_support::MessageOf([&] { ImportAlembicGroomFromBytes(import_test::AsBytes(bytes)); }),
              text_case.expected);
  }
}

// Merging appends the numbers of each node to one column, so many nodes cost time and memory
// in proportion to their elements.
TEST(NodeMerge, ManyNodesKeepEveryElementInOrderInOneColumn) {
  MergedAttributes merged;
  // 20000 nodes of two integers each give 40000 elements; the loop below walks them all to check
  // the order across nodes and within each node.
  constexpr int kNodes = 20000;
  for (int i = 0; i < kNodes; ++i) {
    NodeAttributeSet node;
    node.point.Set("groom_w", groom::Value{groom::IntegerColumn({i, -i}, 0)});
    // i == 0 marks only the first call as first, as MergeAll does.
    MergeNodeAttributes(std::move(node), merged, i == 0);
  }
  const groom::Value& merged_values = *merged.objects.point.Find("groom_w");
  const auto* column = std::get_if<groom::Column>(&merged_values.data);
  ASSERT_NE(column, nullptr);
  // The merged numbers must still be int64, so joining like integer columns keeps the integer
  // storage.
  const auto* numbers = std::get_if<std::vector<std::int64_t>>(&column->numbers);
  ASSERT_NE(numbers, nullptr);
  ASSERT_EQ(numbers->size(), 2u * kNodes);
  for (int i = 0; i < kNodes; ++i) {
    // Element 2i is node i's first value and 2i+1 its second, -i: for i = 3, index 6 holds 3 and
    // index 7 holds -3.
    ASSERT_EQ((*numbers)[2 * i], i);
    ASSERT_EQ((*numbers)[2 * i + 1], -i);
  }
}

}  // namespace
}  // namespace abc_import
