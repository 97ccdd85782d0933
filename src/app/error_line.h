#pragma once
// The one error line: "MIRAVEL_GROOM_IO_ERROR: <message>\n", composed in a buffer the caller
// owns, so that it needs no allocation (memory may have run out) and goes out in one write
// (lines of jobs that share a log do not interleave).

#include <cstddef>
#include <span>
#include <string_view>

namespace app {

inline constexpr std::string_view kErrorPrefix = "MIRAVEL_GROOM_IO_ERROR: ";
// Marks where a name was shortened to make the line fit.
inline constexpr std::string_view kCutMark = "[...]";

// Writes the error line for `message` into `line` and returns its length. A line break in the
// message is written as the two characters \n or \r, so the line stays one line. When the line
// would not fit, the names in the message (each text in double quotes; without quotes, the
// text after its last ": ") are shortened alike, keeping their beginnings and ends around
// kCutMark; should that not suffice, the message's end is cut the same way.
// Precondition: line.size() >= kErrorPrefix.size() + kCutMark.size() + 1.
std::size_t ComposeErrorLine(std::string_view message, std::span<char> line) noexcept;

}  // namespace app
