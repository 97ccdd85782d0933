#include "python/float_text.h"

#include "groom/number.h"
#include "json/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace python {
namespace {

// The shortest round-trip digits of |value| and the decimal exponent of the first of them.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

ShortestDigits DigitsOf(double value) {
  char text[32];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t mark = written.find('e');
  ShortestDigits shortest;
  for (const char c : written.substr(0, mark)) {
    if (c >= '0' && c <= '9') shortest.digits.push_back(c);
  }
  shortest.exponent = std::atoi(std::string(written.substr(mark + 1)).c_str());
  return shortest;
}

// The digits written from the first nonzero one to the end of the significand (trailing
// zeros and ".0" included) and the decimal exponent of the last of them: the integer and the
// power of ten the reader combines.
struct ReaderSignificand {
  std::size_t digits = 0;
  int last_exponent = 0;
};

ReaderSignificand SignificandOf(const ShortestDigits& shortest, bool fixed) {
  const int count = static_cast<int>(shortest.digits.size());
  if (!fixed) return {shortest.digits.size(), shortest.exponent - (count - 1)};
  // Fixed notation writes at least one fraction digit.
  const int last = std::min(shortest.exponent - (count - 1), -1);
  return {static_cast<std::size_t>(shortest.exponent - last + 1), last};
}

bool IsFixed(int exponent) { return exponent >= -4 && exponent < 16; }

std::string Layout(const ShortestDigits& shortest, bool negative) {
  const std::string& digits = shortest.digits;
  const int exponent = shortest.exponent;
  std::string text = negative ? "-" : "";
  if (!IsFixed(exponent)) {
    text += digits[0];
    if (digits.size() > 1) text.append(".").append(digits, 1);
    const int magnitude = std::abs(exponent);
    text.append(exponent < 0 ? "e-" : "e+").append(magnitude < 10 ? "0" : "").append(std::to_string(magnitude));
    return text;
  }
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) return text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  if (exponent + 1 >= count) {
    return text.append(digits).append(static_cast<std::size_t>(exponent + 1 - count), '0').append(".0");
  }
  const auto point = static_cast<std::size_t>(exponent + 1);
  return text.append(digits, 0, point).append(".").append(digits, point);
}

}  // namespace

std::string ReprText(double value) { return Layout(DigitsOf(value), std::signbit(value)); }

std::optional<double> ReadBackThroughRepr(double value) {
  if (value == 0) return value;
  const ShortestDigits shortest = DigitsOf(value);
  const ReaderSignificand significand = SignificandOf(shortest, IsFixed(shortest.exponent));
  // An integer below 10^15 is exact in a double, and so are the powers of ten up to 10^22:
  // the reader's one multiplication or division rounds correctly, to `value` itself.
  if (significand.digits <= 15 && std::abs(significand.last_exponent) <= 22) return value;
  const std::optional<groom::Number> read = json::ParseJsonNumber(Layout(shortest, value < 0));
  if (!read) return std::nullopt;
  return groom::ToDouble(*read);
}

}  // namespace python
