// Two values are the same when their JSON text would be, compared without writing it; a
// column is the array of its elements; a non-finite number, which has no text, equals only
// the same bits.

#include "groom/same_value.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace groom {
namespace {

using test_support::CompactText;
using test_support::ParseValue;

TEST(SameValue, AgreesWithTheText) {
  const std::vector<std::string> texts = {
      "null", "true", "false", "0", "-0", "0.0", "-0.0", "1", "1.0", "1e0", "18446744073709551615",
      R"("a")", R"("a\u0000")", R"("")", "[]", "[1]", "[1.0]", "[[1,2]]", "[1,2]", "[[1],[2]]", "{}",
      R"({"a":1})", R"({"a":1,"b":2})", R"({"b":2,"a":1})", R"({"a":1,"a":1})", R"({"a":[1,{"b":null}]})",
  };
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const Value left = ParseValue(a), right = ParseValue(b);
      EXPECT_EQ(SameValue(left, right), CompactText(left) == CompactText(right)) << a << " vs " << b;
    }
  }
}

TEST(SameValue, ColumnsAreTheArraysOfTheirElements) {
  struct Case {
    const char* label;
    Column column;
    const char* array;
    bool same;
  };
  const Case cases[] = {
      {"integers", IntegerColumn({1, 2}, 0), "[1,2]", true},
      {"doubles are not integers", DoubleColumn({1, 2}, 0), "[1,2]", false},
      {"pairs", DoubleColumn({1, 2, 3, 4}, 2), "[[1.0,2.0],[3.0,4.0]]", true},
      {"pairs are not numbers", DoubleColumn({1, 2}, 2), "[1.0,2.0]", false},
      {"a shorter array", IntegerColumn({1, 2}, 0), "[1]", false},
      {"empty of any width", DoubleColumn({}, 3), "[]", true},
  };
  for (const Case& c : cases) {
    const Value column{c.column};
    const Value array = ParseValue(c.array);
    EXPECT_EQ(SameValue(column, array), c.same) << c.label;
    EXPECT_EQ(SameValue(array, column), c.same) << c.label;
    EXPECT_TRUE(SameValue(column, Value{c.column})) << c.label;
  }
  EXPECT_TRUE(SameValue(Value{DoubleColumn({}, 3)}, Value{IntegerColumn({}, 0)}));
  EXPECT_FALSE(SameValue(Value{DoubleColumn({1, 2}, 2)}, Value{DoubleColumn({1, 2}, 0)}));
}

// Numbers without text: a NaN is the same as the same NaN only, an infinity as itself.
TEST(SameValue, NonFiniteNumbersByTheirBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const auto pair = [](double first, double second) { return Value{DoubleColumn({first, second}, 0)}; };
  EXPECT_TRUE(SameValue(pair(1, nan), pair(1, nan)));
  EXPECT_FALSE(SameValue(pair(1, nan), pair(1, infinity)));
  EXPECT_FALSE(SameValue(pair(1, nan), pair(1, -nan)));
  EXPECT_TRUE(SameValue(pair(infinity, 0), pair(infinity, 0)));
  EXPECT_FALSE(SameValue(pair(infinity, 0), pair(-infinity, 0)));
  EXPECT_FALSE(SameValue(NumberValue(DoubleNumber(nan)), pair(nan, nan)));
}

}  // namespace
}  // namespace groom
