// The groom reader gathers the arrays of a groom's bulk members into columns: exactly those
// that hold only numbers, or only equally long arrays of numbers. Any other array reads as
// plain values, exactly as the plain reader gives it, whatever element breaks the pattern and
// wherever it stands.

#include "json/json_text.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace json {
namespace {

using test_support::CompactText;

// -1: plain values; 0: a column of numbers; n: a column of tuples of n numbers.
constexpr int kPlain = -1;

struct ArrayCase {
  const char* text;
  int column_width;
};

const ArrayCase kArrays[] = {
    {"[]", kPlain},
    {"[1]", 0},
    {"[1,2.5,-3,18446744073709551615,-0.0,1e-7,1e308,18446744073709551616]", 0},
    {"[[1,2]]", 2},
    {"[[1,2],[3.5,-4]]", 2},
    {"[[1,2,3],[4,5,6],[7,8,9]]", 3},
    {"[[1,2,3,4,5]]", 5},
    {"[[1]]", 1},
    {"[ [ 1 , 2 ] , [ 3 , 4 ] ]", 2},
    // Elements that are not numbers, first, inside or last.
    {R"(["a",1])", kPlain},
    {R"([1,"a"])", kPlain},
    {R"([1,2,true])", kPlain},
    {"[false,1]", kPlain},
    {"[1,null]", kPlain},
    {"[null]", kPlain},
    {"[1,{}]", kPlain},
    {R"([1,{"a":[1,2]}])", kPlain},
    {R"([{"a":1},2])", kPlain},
    // Tuples that do not fit: ragged, empty, among numbers, holding what is not a number.
    {"[[1,2],[3]]", kPlain},
    {"[[1,2],[3,4,5]]", kPlain},
    {"[[1,2,3],[4,5]]", kPlain},
    {"[[]]", kPlain},
    {"[[],[]]", kPlain},
    {"[[1],[]]", kPlain},
    {"[[],[1]]", kPlain},
    {"[[1,2],3]", kPlain},
    {"[[1,2],[3,4],5,6]", kPlain},
    {"[1,[2,3]]", kPlain},
    {"[1,2,[3,4],[5,6]]", kPlain},
    {R"([[1,2],[3,"x"]])", kPlain},
    {R"([[1,2],["x",4]])", kPlain},
    {R"([[1,2],[3,"x",4]])", kPlain},
    {"[[1,2],[3,null]]", kPlain},
    {"[[1,2],[true,4]]", kPlain},
    {"[[1,2],[3,{}]]", kPlain},
    {R"([[1,2],[3,{"a":[1]}]])", kPlain},
    {"[[1,2],[3,4],[5,6],[]]", kPlain},
    {R"([[1,2],[3,4],"tail"])", kPlain},
    // Nesting: an array inside a tuple, first or after numbers.
    {"[[[1,2]]]", kPlain},
    {"[[[1,2]],[[3,4]]]", kPlain},
    {"[[1,[2]]]", kPlain},
    {"[[1,2],[3,[4,5]]]", kPlain},
    {"[[1,2],[3,[4,[5,[6]]]],7]", kPlain},
    {"[[1,2],[[]]]", kPlain},
};

// True when `value` or anything inside it is a column.
bool HoldsColumn(const groom::Value& value) {
  if (std::holds_alternative<groom::Column>(value.data)) return true;
  if (const auto* array = std::get_if<groom::Array>(&value.data)) {
    for (const groom::Value& element : *array) {
      if (HoldsColumn(element)) return true;
    }
  }
  if (const groom::Object* object = groom::AsObject(value)) {
    for (const groom::Member& member : *object) {
      if (HoldsColumn(member.value)) return true;
    }
  }
  return false;
}

// `pattern` with each '%' replaced by `array`.
std::string Fill(const std::string& pattern, const std::string& array) {
  std::string text;
  for (const char c : pattern) {
    if (c == '%') {
      text += array;
    } else {
      text += c;
    }
  }
  return text;
}

// The groom reader's values for `text`, checked against the plain reader's: the same text
// when written, which tells every number's form and value apart, so that nothing is lost,
// changed or reordered.
groom::Groom ReadBoth(const std::string& text) {
  const std::optional<groom::Groom> groom = ParseGroomJson(text);
  const std::optional<groom::Object> plain = ParseJsonObject(text);
  EXPECT_TRUE(groom && plain) << text;
  if (!groom || !plain) return {};
  EXPECT_EQ(CompactText(groom->members), CompactText(*plain)) << text;
  return *groom;
}

// The value of the member the pattern's first '%' fills: `path` names it from the root.
const groom::Value& At(const groom::Groom& groom, std::initializer_list<std::size_t> path) {
  const groom::Object* object = &groom.members;
  const groom::Value* value = nullptr;
  for (const std::size_t index : path) {
    value = &(*object)[index].value;
    if (const groom::Object* inner = groom::AsObject(*value)) object = inner;
  }
  return *value;
}

TEST(ParseGroomJson, BulkArraysBecomeColumnsExactlyWhenEveryElementFits) {
  struct Place {
    const char* pattern;
    std::initializer_list<std::size_t> path;
  };
  const Place places[] = {
      {R"({"positions":%})", {0}},
      {R"({"counts":%})", {0}},
      {R"({"a":1,"positions":%,"positions":%})", {1}},
      {R"({"point_attributes":{"groom_x":%}})", {0, 0}},
      {R"({"strand_attributes":{"groom_y":1,"z":%}})", {0, 1}},
      {R"({"x":[[1,2]],"groom_attributes":{"":%,"b":%}})", {1, 0}},
  };
  for (const Place& place : places) {
    for (const ArrayCase& array : kArrays) {
      const std::string text = Fill(place.pattern, array.text);
      const groom::Groom groom = ReadBoth(text);
      if (groom.members.empty()) continue;
      const groom::Value& value = At(groom, place.path);
      const auto* column = std::get_if<groom::Column>(&value.data);
      if (array.column_width == kPlain) {
        EXPECT_FALSE(HoldsColumn(value)) << text;
        continue;
      }
      ASSERT_NE(column, nullptr) << text;
      EXPECT_EQ(column->width, static_cast<std::size_t>(array.column_width)) << text;
    }
  }
}

// Arrays anywhere else stay plain values, however well they would fit a column.
TEST(ParseGroomJson, OtherArraysStayPlain) {
  const char* const kPatterns[] = {
      R"({"other":%})",
      R"({"Positions":%})",
      R"({"a":{"positions":%,"counts":%}})",
      R"({"a":[{"positions":%}]})",
      R"({"positions":{"counts":%}})",
      R"({"point_attributes":{"groom_x":{"v":%}}})",
      R"({"point_attributes":{"groom_x":[{"v":%}]}})",
      R"({"a":{"point_attributes":{"groom_x":%}}})",
      R"({"point_attribute":{"groom_x":%}})",
      R"({"point_attributes":[%]})",
  };
  for (const char* pattern : kPatterns) {
    for (const ArrayCase& array : kArrays) {
      const std::string text = Fill(pattern, array.text);
      const groom::Groom groom = ReadBoth(text);
      for (const groom::Member& member : groom.members) EXPECT_FALSE(HoldsColumn(member.value)) << text;
    }
  }
}

// Long arrays whose numbers change form late, or end in an element that breaks the column,
// keep every number as its literal gives it.
TEST(ParseGroomJson, LongArraysKeepEveryNumberWhateverItsForm) {
  const auto repeated = [](const std::string& element, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += (i ? "," : "") + element;
    return text;
  };
  struct Case {
    std::string array;
    int column_width;
  };
  const Case cases[] = {
      {"[" + repeated("0.5", 100000) + ",7," + repeated("1.5", 1000) + "]", 0},
      {"[" + repeated("7", 100000) + ",0.5," + repeated("8", 1000) + "]", 0},
      {"[18446744073709551615," + repeated("-7", 100000) + "]", 0},
      {"[" + repeated("-7", 100000) + ",18446744073709551615]", 0},
      {"[" + repeated("[0.5,1e-7,3]", 50000) + ",[1,2,3.5]]", 3},
      {"[" + repeated("[0.5,1e-7,3]", 50000) + ",[1,2]]", kPlain},
      {"[" + repeated("1.5", 100000) + R"(,"x"])", kPlain},
      {"[" + repeated("[1,2]", 50000) + ",[1,2,[]]]", kPlain},
  };
  for (const Case& c : cases) {
    const groom::Groom groom = ReadBoth(R"({"positions":)" + c.array + "}");
    ASSERT_EQ(groom.members.size(), 1u);
    const auto* column = std::get_if<groom::Column>(&groom.members[0].value.data);
    if (c.column_width == kPlain) {
      EXPECT_FALSE(HoldsColumn(groom.members[0].value)) << c.array.substr(0, 40);
      continue;
    }
    ASSERT_NE(column, nullptr) << c.array.substr(0, 40);
    EXPECT_EQ(column->width, static_cast<std::size_t>(c.column_width));
  }
}

}  // namespace
}  // namespace json
