/*
 * Applies the numeric rules to a Value by taking it as a Number first, giving the rule's
 * not-a-number message when it holds none, and reads declared counts from integer literals only.
 */
#include "groom/numeric_rules.h"

namespace groom {

const char* ConvertPlausibleFloat(const Value& value, float& out) {
  const Number* number = AsNumber(value);
  return number == nullptr ? kNotNumberMessage : ConvertPlausibleFloat(*number, out);
}

const char* ConvertStrictInt32(const Value& value, std::int32_t& out) {
  const Number* number = AsNumber(value);
  return number == nullptr ? kNotInt32Message : ConvertStrictInt32(*number, out);
}

std::optional<std::uint64_t> ReadDeclaredCount(const Value& value) {
  // Only integer literals count; a double never does, even when integral.
  const Number* number = AsNumber(value);
  if (number == nullptr) return std::nullopt;
  switch (number->form) {
    case Number::Form::Int:
      // A negative Int is no count. For example, -1 gives nullopt instead of wrapping to a huge
      // unsigned value.
      if (number->bits.i < 0) return std::nullopt;
      return static_cast<std::uint64_t>(number->bits.i);
    case Number::Form::UInt: return number->bits.u;
    case Number::Form::Double: break;
  }
  return std::nullopt;
}

}  // namespace groom
