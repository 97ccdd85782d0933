#pragma once
// The text of a finite double, byte for byte as RapidJSON's writer gives it (Grisu2's digits
// laid out by its dtoa), produced faster: the column writer formats millions of them.

namespace json {

// Room WriteDoubleText may use. RapidJSON's longest layout, "-0.00000" and 17 digits, takes 25.
inline constexpr int kDoubleTextRoom = 26;

// Writes `value` at `out` and returns the end of its text.
// Precondition: `value` is finite and `out` has kDoubleTextRoom bytes of room.
char* WriteDoubleText(double value, char* out);

}  // namespace json
