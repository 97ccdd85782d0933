#pragma once
// The values of a groom: what its members hold, in the model's own terms. An object keeps its
// members in order, repeated names included; a bulk array of numbers may be held as a column.

#include "groom/column.h"
#include "groom/number.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace groom {

struct Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

struct Value {
  // null, false/true, a number, a string (any bytes, NUL included), an array, an object, or an
  // array of numbers (or of equal tuples of numbers) held as a column.
  std::variant<std::monostate, bool, Number, std::string, Array, Object, Column> data;
};

struct Member {
  std::string name;  // any bytes, NUL included
  Value value;
};

[[nodiscard]] inline const Object* AsObject(const Value& value) { return std::get_if<Object>(&value.data); }
[[nodiscard]] inline Object* AsObject(Value& value) { return std::get_if<Object>(&value.data); }
[[nodiscard]] inline const std::string* AsString(const Value& value) { return std::get_if<std::string>(&value.data); }
[[nodiscard]] inline const Number* AsNumber(const Value& value) { return std::get_if<Number>(&value.data); }

// Values that name themselves.
[[nodiscard]] inline Value StringValue(std::string_view text) { return Value{std::string(text)}; }
[[nodiscard]] inline Value NumberValue(Number number) { return Value{number}; }

}  // namespace groom
