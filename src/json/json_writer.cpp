// Groom model → compact text: the model's values drive RapidJSON's writer with the default
// flags (doubles in Grisu2's shortest form, non-finite doubles refused).

#include "json/json_text.h"

#include "json/column_text.h"
#include "json/throwing_allocator.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace json {
namespace {

using groom::Column;
using groom::Number;
using groom::Value;

// RapidJSON output stream appending to a string.
struct StringOutput {
  using Ch = char;
  // Referenced, not owned: the string must outlive the output, and text goes after whatever it
  // already holds.
  std::string& text;
  void Put(char c) { text.push_back(c); }
  // Lets a column's preformatted text skip the RapidJSON writer and go into the string directly.
  void Append(std::string_view more) { text.append(more); }
  void Flush() {}
};

// RapidJSON output stream that fills a large buffer and hands it to a std::ostream in whole
// chunks, instead of one ostream call per byte.
class ChunkedOutput {
 public:
  using Ch = char;
  // The buffer is allocated at its full 1 MiB once; used_ counts its filled bytes.
  explicit ChunkedOutput(std::ostream& out) : out_(out), buffer_(kChunkBytes) {}
  void Put(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
  // A large piece of text (a column's chunk) goes to the stream as it is, after what the
  // buffer holds; a small one is buffered.
  void Append(std::string_view more) {
    // Draining first keeps the bytes in order. Example: with 1,000,000 bytes buffered, a
    // 60,000-byte piece does not fit the 48,576 left, so the buffer is written and the piece
    // copied in; a 65,536-byte piece is written straight after the drain.
    if (more.size() >= kDirectBytes || buffer_.size() - used_ < more.size()) Drain();
    if (more.size() >= kDirectBytes) {
      out_.write(more.data(), static_cast<std::streamsize>(more.size()));
      return;
    }
    std::copy(more.begin(), more.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += more.size();
  }
  void Flush() {
    Drain();
    out_.flush();
  }

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
  // Pieces of 64 KiB or more skip the buffer; smaller ones always fit once it is drained.
  static constexpr std::size_t kDirectBytes = std::size_t{1} << 16;
  void Drain() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }
  std::ostream& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// Walks a value's variant recursively and feeds RapidJSON's writer; the first refused number ends
// the walk with false, leaving what was written so far in the output.
template <typename Output>
class ValueWriter {
 public:
  ValueWriter(Output& output, const FormatThreads& threads) : output_(output), threads_(threads), writer_(output) {}

  bool Write(const Value& value) {
    return std::visit([&](const auto& held) { return WriteHeld(held); }, value.data);
  }

  bool WriteMembers(const groom::Object& object) {
    writer_.StartObject();
    for (const groom::Member& member : object) {
      // A refused key or member value stops the object unclosed.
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
      // Integer forms keep their exact 64-bit value; only doubles go through the writer's
      // shortest-form formatting.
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
    // The column's text is appended to the output between the brackets the writer emits, so the
    // writer itself sees an empty array and adds no separators to it.
    writer_.StartArray();
    const bool written = WriteColumnText(column, threads_, [&](std::string_view text) { output_.Append(text); });
    return written && writer_.EndArray();
  }

  Output& output_;
  // Held by value, so the empty FormatThreads temporaries passed by the string overloads do not
  // dangle.
  const FormatThreads threads_;
  rapidjson::Writer<Output, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator> writer_;
};

// Mirrors the writer's one refusal: only a double that is not finite fails; null, booleans,
// strings and integers always pass, and containers pass when every element does.
bool IsWritable(const Value& value, const FormatThreads& threads) {
  if (const Number* number = groom::AsNumber(value)) {
    return number->form != Number::Form::Double || std::isfinite(number->bits.d);
  }
  if (const auto* column = std::get_if<Column>(&value.data)) return HasOnlyFiniteNumbers(*column, threads);
  if (const auto* array = std::get_if<groom::Array>(&value.data)) {
    for (const Value& element : *array) {
      if (!IsWritable(element, threads)) return false;
    }
  }
  if (const groom::Object* object = groom::AsObject(value)) {
    for (const groom::Member& member : *object) {
      if (!IsWritable(member.value, threads)) return false;
    }
  }
  return true;
}

}  // namespace

bool WriteCompactJson(const Value& value, std::string& out) {
  StringOutput output{out};
  // Default FormatThreads: one thread.
  ValueWriter<StringOutput> writer(output, {});
  return writer.Write(value);
}

bool WriteCompactJson(const groom::Object& object, std::string& out) {
  StringOutput output{out};
  ValueWriter<StringOutput> writer(output, {});
  return writer.WriteMembers(object);
}

bool WriteCompactJson(const groom::Groom& groom, std::ostream& out, const FormatThreads& threads) {
  ChunkedOutput output(out);
  ValueWriter<ChunkedOutput> writer(output, threads);
  const bool written = writer.WriteMembers(groom.members);
  // Flushed even after a refusal, so the incomplete text the header describes reaches the stream.
  output.Flush();
  return written;
}

bool IsJsonWritable(const groom::Groom& groom, const FormatThreads& threads) {
  for (const groom::Member& member : groom.members) {
    if (!IsWritable(member.value, threads)) return false;
  }
  return true;
}

}  // namespace json
