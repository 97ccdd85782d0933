// Groom model → compact text: the model's values drive RapidJSON's writer with the default
// flags (doubles in Grisu2's shortest form, non-finite doubles refused).

#include "json/json_text.h"

#include "json/double_text.h"
#include "json/throwing_allocator.h"

#include <rapidjson/writer.h>

#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

namespace json {
namespace {

using groom::Column;
using groom::Number;
using groom::Value;

// RapidJSON output stream appending to a string.
struct StringOutput {
  using Ch = char;
  std::string& text;
  void Put(char c) { text.push_back(c); }
  // Room for `size` bytes at the end; Commit(end) keeps those written before `end`.
  char* Reserve(std::size_t size) {
    const std::size_t used = text.size();
    text.resize(used + size);
    return text.data() + used;
  }
  void Commit(const char* end) { text.resize(static_cast<std::size_t>(end - text.data())); }
  void Flush() {}
};

// RapidJSON output stream that fills a large buffer and hands it to a std::ostream in whole
// chunks, instead of one ostream call per byte.
class ChunkedOutput {
 public:
  using Ch = char;
  explicit ChunkedOutput(std::ostream& out) : out_(out), buffer_(kChunkBytes) {}
  void Put(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
  // Room for `size` bytes; Commit(end) keeps those written before `end`.
  // Precondition: size is at most kChunkBytes.
  char* Reserve(std::size_t size) {
    if (buffer_.size() - used_ < size) Drain();
    return buffer_.data() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void Flush() {
    Drain();
    out_.flush();
  }

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
  void Drain() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }
  std::ostream& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// A column's numbers in the text the writer gives them (RapidJSON's integer formatting, and
// its double text from WriteDoubleText), put straight into the output rather than value by
// value through the writer.
template <typename Output>
class NumberText {
 public:
  explicit NumberText(Output& output) : output_(output) {}

  // Appends the rows "n,n,..." of a column (each row "[n,...]" when width > 0). Stops with
  // false at a double that is not finite, as the writer does, its separator already written.
  template <typename Numbers>
  bool AppendRows(const Numbers& numbers, std::size_t rows, std::size_t width) {
    const std::size_t per_row = width == 0 ? 1 : width;
    for (std::size_t row = 0; row < rows; ++row) {
      for (std::size_t j = 0; j < per_row; ++j) {
        char* at = output_.Reserve(kNumberRoom);
        if (j == 0 && row > 0) *at++ = ',';
        if (j == 0 && width > 0) *at++ = '[';
        if (j > 0) *at++ = ',';
        char* end = Format(numbers(row * per_row + j, row, j), at);
        if (end == nullptr) {
          output_.Commit(at);
          return false;
        }
        if (j + 1 == per_row && width > 0) *end++ = ']';
        output_.Commit(end);
      }
    }
    return true;
  }

 private:
  // A number with the separators around it: ",[" before and "]" after at most.
  static constexpr std::size_t kNumberRoom = kDoubleTextRoom + 3;

  // Each writes the number at `at` and returns its end, or nullptr for a non-finite double.
  static char* Format(double d, char* at) {
    if (!std::isfinite(d)) return nullptr;
    return WriteDoubleText(d, at);
  }
  static char* Format(std::int64_t i, char* at) { return rapidjson::internal::i64toa(i, at); }
  static char* Format(Number number, char* at) {
    switch (number.form) {
      case Number::Form::Int: return Format(number.bits.i, at);
      case Number::Form::UInt: break;
      case Number::Form::Double: return Format(number.bits.d, at);
    }
    return rapidjson::internal::u64toa(number.bits.u, at);
  }

  Output& output_;
};

template <typename Output>
class ValueWriter {
 public:
  explicit ValueWriter(Output& output) : output_(output), writer_(output) {}

  bool Write(const Value& value) {
    return std::visit([&](const auto& held) { return WriteHeld(held); }, value.data);
  }

  bool WriteMembers(const groom::Object& object) {
    writer_.StartObject();
    for (const groom::Member& member : object) {
      if (!writer_.Key(member.name.data(), static_cast<rapidjson::SizeType>(member.name.size())) ||
          !Write(member.value)) {
        return false;
      }
    }
    return writer_.EndObject();
  }

 private:
  bool WriteHeld(std::monostate) { return writer_.Null(); }
  bool WriteHeld(bool b) { return writer_.Bool(b); }
  bool WriteHeld(const Number& number) {
    switch (number.form) {
      case Number::Form::Int: return writer_.Int64(number.bits.i);
      case Number::Form::UInt: return writer_.Uint64(number.bits.u);
      case Number::Form::Double: break;
    }
    return writer_.Double(number.bits.d);
  }
  bool WriteHeld(const std::string& text) {
    return writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  bool WriteHeld(const groom::Array& array) {
    writer_.StartArray();
    for (const Value& element : array) {
      if (!Write(element)) return false;
    }
    return writer_.EndArray();
  }
  bool WriteHeld(const groom::Object& object) { return WriteMembers(object); }
  bool WriteHeld(const Column& column) {
    const std::size_t rows = groom::RowCount(column);
    writer_.StartArray();
    NumberText<Output> text(output_);
    const bool written = std::visit(
        [&](const auto& numbers) {
          if constexpr (std::is_same_v<std::decay_t<decltype(numbers)>, groom::NumberBlock>) {
            const auto number = [&](std::size_t, std::size_t row, std::size_t j) {
              return groom::NumberAt(column, row, j);
            };
            return text.AppendRows(number, rows, column.width);
          } else {
            const auto number = [&](std::size_t k, std::size_t, std::size_t) { return numbers[k]; };
            return text.AppendRows(number, rows, column.width);
          }
        },
        column.numbers);
    return written && writer_.EndArray();
  }

  Output& output_;
  rapidjson::Writer<Output, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator> writer_;
};

bool IsWritable(const Value& value) {
  if (const Number* number = groom::AsNumber(value)) {
    return number->form != Number::Form::Double || std::isfinite(number->bits.d);
  }
  if (const auto* column = std::get_if<Column>(&value.data)) return groom::HasOnlyFiniteNumbers(*column);
  if (const auto* array = std::get_if<groom::Array>(&value.data)) {
    for (const Value& element : *array) {
      if (!IsWritable(element)) return false;
    }
  }
  if (const groom::Object* object = groom::AsObject(value)) {
    for (const groom::Member& member : *object) {
      if (!IsWritable(member.value)) return false;
    }
  }
  return true;
}

}  // namespace

bool WriteCompactJson(const Value& value, std::string& out) {
  StringOutput output{out};
  ValueWriter<StringOutput> writer(output);
  return writer.Write(value);
}

bool WriteCompactJson(const groom::Object& object, std::string& out) {
  StringOutput output{out};
  ValueWriter<StringOutput> writer(output);
  return writer.WriteMembers(object);
}

bool WriteCompactJson(const groom::Groom& groom, std::ostream& out) {
  ChunkedOutput output(out);
  ValueWriter<ChunkedOutput> writer(output);
  const bool written = writer.WriteMembers(groom.members);
  output.Flush();
  return written;
}

bool IsJsonWritable(const groom::Groom& groom) {
  for (const groom::Member& member : groom.members) {
    if (!IsWritable(member.value)) return false;
  }
  return true;
}

}  // namespace json
