#pragma once
// JSON text with RapidJSON's default grammar, and its compact form.

#include "json/json_block_input.h"

#include "groom/json_types.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace json {

// Arrays and objects may nest this deep (the root is level 1); deeper text is refused.
inline constexpr std::size_t kMaxJsonNesting = 1000;

// Parses NUL-terminated `text` (the text ends at its first NUL) with the default flags into
// `document`. Returns false on any parse error, a root that is not an object, or nesting
// deeper than kMaxJsonNesting.
bool ParseJsonObject(const char* text, groom::JsonDocument& document);
// The same for the bytes `input` delivers: they end at the first NUL or where the input ends.
bool ParseJsonObject(JsonBlockInput& input, groom::JsonDocument& document);

// Writes `value` as compact JSON. Returns false when a value cannot be written (a double that
// is not finite); the output then holds an incomplete text.
bool WriteCompactJson(const groom::JsonValue& value, std::string& out);
bool WriteCompactJson(const groom::JsonValue& value, std::ostream& out);

}  // namespace json
