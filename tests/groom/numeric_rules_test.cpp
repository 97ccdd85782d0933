/*
 * Checks the two numeric rules, ConvertPlausibleFloat and ConvertStrictInt32, and
 * ReadDeclaredCount, on values parsed from JSON literals. Read turns a rule's returned failure
 * text into a thrown exception, so refusals are compared as messages through
 * test_support::MessageOf. MessageOf here also gives a number to the rule's Number and double
 * forms and expects the same message from each, so one table covers all three input forms.
 * Accepted cases compare exact results, and refused cases compare one of the three message
 * constants.
 */
#include "groom/numeric_rules.h"

#include "support/json_text.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace groom {
namespace {

using test_support::ParseValue;

// Comparisons are plain string equality, so these texts must match the rules' messages byte for
// byte.
constexpr const char* kNotNumbers = "Attribute must contain numbers";
constexpr const char* kImplausible = "Non-finite or implausible coordinate/attribute";
constexpr const char* kNotInt32 = "Attribute must contain signed 32-bit integral numbers";

// A rule as a call that returns the result or throws the rule's message, so that cases read
// like the conversions they check.
template <typename T, typename Input>
T Read(const Input& input) {
  // Value-initialised so that a failed conversion returns nothing partial; on failure `out` is
  // discarded with the throw.
  T out{};
  const char* failure = nullptr;
  // T picks the rule at compile time: float uses the plausible-float rule, and every other T uses
  // the strict int32 rule.
  if constexpr (std::is_same_v<T, float>) {
    failure = ConvertPlausibleFloat(input, out);
  } else {
    failure = ConvertStrictInt32(input, out);
  }
  // A non-null return is the rule's message, and throwing it lets MessageOf capture it as text; a
  // null return means `out` holds the converted value.
  if (failure != nullptr) throw std::runtime_error(failure);
  return out;
}
template <typename Input>
float ReadPlausibleFloat(const Input& input) { return Read<float>(input); }
template <typename Input>
std::int32_t ReadStrictInt32(const Input& input) { return Read<std::int32_t>(input); }

// The rules over all their forms (a value, a number, or a column's number as a double).
const auto kPlausibleFloat = [](const auto& input) { return ReadPlausibleFloat(input); };
const auto kStrictInt32 = [](const auto& input) { return ReadStrictInt32(input); };

// The message of `rule` on `value`; a number is also given to the rule's forms for numbers and
// for doubles, which must agree.
template <typename Rule>
std::string MessageOf(Rule rule, const Value& value) {
  const std::string message = test_support::MessageOf([&] { rule(value); });
  // Only number values have the other two forms; strings, booleans, null, arrays and objects are
  // checked as Values alone.
  if (const Number* number = AsNumber(value)) {
    EXPECT_EQ(test_support::MessageOf([&] { rule(*number); }), message);
    EXPECT_EQ(test_support::MessageOf([&] { rule(ToDouble(*number)); }), message);
  }
  return message;
}

// Accepted values round to the nearest float. At 524288 = 2^19, floats are 2^-4 = 0.0625 apart, so
// 524288.03125 is exactly halfway between 524288 and 524288.0625 and goes to the even 524288.
// 524288.09375 lies halfway between .0625 and .125 and goes to the even .125.
TEST(ReadPlausibleFloat, AcceptedValuesRoundToFloat32) {
  struct Case {
    const char* literal;
    float expected;
  };
  const Case cases[] = {
      {"1000000", 1000000.0f},
      {"-1000000", -1000000.0f},
      {"1e6", 1000000.0f},
      {"0.1", 0.1f},
      {"1", 1.0f},
      {"-3", -3.0f},
      {"524288.03125", 524288.0f},     // halfway: ties to even
      {"524288.09375", 524288.125f},   // halfway: ties to even
      {"524288.0313", 524288.0625f},   // just above halfway
      {"0.000001", 1e-6f},
      {"1e-50", 0.0f},                 // underflows to zero
  };
  for (const Case& c : cases) {
    const Value value = ParseValue(c.literal);
    EXPECT_EQ(ReadPlausibleFloat(value), c.expected) << c.literal;
  }
}

// EXPECT_EQ alone cannot tell -0.0 from 0.0 because they compare equal, so the sign bit is checked
// separately.
TEST(ReadPlausibleFloat, NegativeZeroStaysNegative) {
  const Value value = ParseValue("-0.0");
  const float result = ReadPlausibleFloat(value);
  EXPECT_EQ(result, 0.0f);
  EXPECT_TRUE(std::signbit(result));
}

// The magnitude bound is 1000000 inclusive, so 1000000.5 is just past it. Too-large integers and
// the infinities that loading ±2e308 yields share the implausible message, and every non-number
// gets kNotNumbers.
TEST(ReadPlausibleFloat, RefusedValues) {
  struct Case {
    const char* literal;
    const char* message;
  };
  const Case cases[] = {
      {"1000000.5", kImplausible},
      {"-1000000.5", kImplausible},
      {"1e300", kImplausible},
      {"2e308", kImplausible},   // infinite after the text load
      {"-2e308", kImplausible},
      {"18446744073709551615", kImplausible},
      {"123456789012345678901234567890", kImplausible},  // held as a double
      {R"("1")", kNotNumbers},
      {"true", kNotNumbers},
      {"false", kNotNumbers},
      {"null", kNotNumbers},
      {"[1]", kNotNumbers},
      {R"({"x":1})", kNotNumbers},
  };
  for (const Case& c : cases) {
    const Value value = ParseValue(c.literal);
    EXPECT_EQ(MessageOf(kPlausibleFloat, value), c.message) << c.literal;
  }
}

// JSON text cannot spell NaN, so it is built directly as a double Number.
TEST(ReadPlausibleFloat, NanIsRefused) {
  const Value nan = NumberValue(DoubleNumber(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(MessageOf(kPlausibleFloat, nan), kImplausible);
}

// Any number with an integral value in range is accepted whatever its text: 7.0, 7e0 and 70e-1 all
// give 7, and -0.0 gives 0.
TEST(ReadStrictInt32, AcceptedValues) {
  struct Case {
    const char* literal;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"7.0", 7},
      {"7e0", 7},
      {"70e-1", 7},
      {"-0.0", 0},
      {"-0", 0},
      {"2147483647.0", 2147483647},
      {"-2147483648e0", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    const Value value = ParseValue(c.literal);
    EXPECT_EQ(ReadStrictInt32(value), c.expected) << c.literal;
  }
}

// Unlike the float rule, every refusal shares one message: fractions, values out of range,
// infinities, and values that are not numbers at all.
TEST(ReadStrictInt32, RefusedValuesShareOneMessage) {
  for (const char* literal : {"2147483648", "-2147483649", "2147483647.5", "7.5", "-0.5", "1e10",
                              "9223372036854775807", "18446744073709551615",
                              "123456789012345678901234567890", "2e308", "-2e308", R"("7")", "true",
                              "null", "[7]", R"({"a":7})"}) {
    const Value value = ParseValue(literal);
    EXPECT_EQ(MessageOf(kStrictInt32, value), kNotInt32) << literal;
  }
  const Value nan = NumberValue(DoubleNumber(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(MessageOf(kStrictInt32, nan), kNotInt32);
}

// Declared counts accept only non-negative integer texts up to the uint64 maximum. 3.0 and 3e0 are
// refused although they are integral, which the strict int32 rule would accept, and
// 18446744073709551616 is one past the maximum.
TEST(ReadDeclaredCount, OnlyNonNegativeIntegerLiterals) {
  struct Case {
    const char* literal;
    std::optional<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615u},
      {"3.0", std::nullopt},
      {"3e0", std::nullopt},
      {"-3", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {R"("3")", std::nullopt},
      {"null", std::nullopt},
      {"[3]", std::nullopt},
  };
  for (const Case& c : cases) {
    const Value value = ParseValue(c.literal);
    EXPECT_EQ(ReadDeclaredCount(value), c.expected) << c.literal;
  }
}

}  // namespace
}  // namespace groom
