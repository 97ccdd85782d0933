#pragma once
// A Python float as the program sees it after json.dumps: the text repr gives it, read by the
// JSON layer's own number conversion.

#include <optional>
#include <string>

namespace python {

// repr(value) of a finite float: the shortest digits that read back as `value`, in fixed
// notation with at least one fraction digit for decimal exponents -4 to 15, else as d.ddde±XX
// (at least two exponent digits). Precondition: `value` is finite.
std::string ReprText(double value);

// The double the program's JSON reader makes of ReprText(value), nullopt where it refuses the
// text (a magnitude it reads as too large). The text is read only where the reader's
// conversion may be inexact: more than 15 written significant digits or a decimal exponent
// beyond ±22; elsewhere it gives `value` itself. Needs no GIL. Precondition: `value` is finite.
std::optional<double> ReadBackThroughRepr(double value);

}  // namespace python
