#pragma once
// JSON text ↔ the groom model, with RapidJSON's default (strict) grammar and its compact form.
// RapidJSON is used here and nowhere else.

#include "json/json_block_input.h"

#include "groom/groom.h"
#include "groom/value.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace json {

// Arrays and objects may nest this deep (the root is level 1); deeper text is refused.
inline constexpr std::size_t kMaxJsonNesting = 1000;

// Parses the bytes `input` delivers (they end at the first NUL or where the input ends) into a
// groom. Returns nullopt on any parse error, a root that is not an object, or nesting deeper
// than kMaxJsonNesting. Arrays that hold only numbers, or only equally long arrays of numbers,
// become columns where they are bulk members: "positions" and "counts" of the root, and the
// members of the root's attribute collections.
std::optional<groom::Groom> ParseGroomJson(JsonBlockInput& input);
// The same for `text`, which ends at its first NUL or its end.
std::optional<groom::Groom> ParseGroomJson(std::string_view text);

// Parses `text` (up to its first NUL) as an object of plain values, without columns; nullopt
// as ParseGroomJson.
std::optional<groom::Object> ParseJsonObject(std::string_view text);

// The number the reader makes of a number literal (an integer beyond 64 bits becomes the
// double the reader computes digit by digit); nullopt where the reader refuses the literal.
std::optional<groom::Number> ParseJsonNumber(std::string_view literal);

// How the writer formats a large column: in chunks of about `chunk_numbers` numbers, on up to
// `count` threads at once; a column of one chunk stays on the calling thread. The text is the
// same whatever the two are.
struct FormatThreads {
  static constexpr std::size_t kChunkNumbers = std::size_t{1} << 16;
  unsigned count = 1;
  std::size_t chunk_numbers = kChunkNumbers;
};

// Writes the value, or the groom's root object, as compact JSON: integers as integers, doubles
// in their shortest round-trip form. Returns false when a number cannot be written (a double
// that is not finite); the output then holds an incomplete text.
[[nodiscard]] bool WriteCompactJson(const groom::Value& value, std::string& out);
[[nodiscard]] bool WriteCompactJson(const groom::Object& object, std::string& out);
[[nodiscard]] bool WriteCompactJson(const groom::Groom& groom, std::ostream& out, const FormatThreads& threads = {});

// True when every double of the groom is finite, so that its text can be written; a large column
// is looked through on up to threads.count threads.
bool IsJsonWritable(const groom::Groom& groom, const FormatThreads& threads = {});

}  // namespace json
