#include "json/json_text.h"

#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <vector>

namespace json {
namespace {

// The document's own parse events, with one addition: an array or object that would nest
// deeper than `limit` stops the parse. The parser descends one call per level, so stopping
// there keeps very deep text from exhausting the stack, without a separate pass over the text.
class DepthLimitedHandler {
 public:
  DepthLimitedHandler(groom::JsonDocument& document, std::size_t limit) : document_(document), limit_(limit) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(std::int64_t i) { return document_.Int64(i); }
  bool Uint64(std::uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) { return document_.String(text, length, copy); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document_.Key(text, length, copy); }
  bool StartObject() { return Enter() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return Enter() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

 private:
  bool Enter() { return ++depth_ <= limit_; }

  groom::JsonDocument& document_;
  const std::size_t limit_;
  std::size_t depth_ = 0;
};

// Parses with the default flags. The document keeps its allocator and receives the root only
// when the whole text parsed.
template <typename Stream>
bool ParseObjectWithDepthLimit(Stream& stream, groom::JsonDocument& document) {
  // The parser's stack allocates through the throwing allocator too.
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, groom::ThrowingAllocator> reader;
  bool parsed = false;
  const auto parse = [&](groom::JsonDocument& events) {
    DepthLimitedHandler handler(events, kMaxJsonNesting);
    parsed = !reader.Parse<rapidjson::kParseDefaultFlags>(stream, handler).IsError();
    return parsed;
  };
  document.Populate(parse);
  return parsed && document.IsObject();
}

// RapidJSON output stream appending to a string.
struct StringOutput {
  using Ch = char;
  std::string& text;
  void Put(char c) { text.push_back(c); }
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

// Compact writer, default flags: Grisu2 doubles, non-finite doubles refused.
template <typename Output>
bool WriteWith(const groom::JsonValue& value, Output& output) {
  rapidjson::Writer<Output, rapidjson::UTF8<>, rapidjson::UTF8<>, groom::ThrowingAllocator> writer(output);
  const bool written = value.Accept(writer);
  output.Flush();
  return written;
}

}  // namespace

bool ParseJsonObject(const char* text, groom::JsonDocument& document) {
  // The NUL-terminated string stream: no byte-order mark is skipped and a NUL ends the text,
  // exactly as the default grammar reads a file.
  rapidjson::StringStream stream(text);
  return ParseObjectWithDepthLimit(stream, document);
}

bool ParseJsonObject(JsonBlockInput& input, groom::JsonDocument& document) {
  return ParseObjectWithDepthLimit(input, document);
}

bool WriteCompactJson(const groom::JsonValue& value, std::string& out) {
  StringOutput output{out};
  return WriteWith(value, output);
}

bool WriteCompactJson(const groom::JsonValue& value, std::ostream& out) {
  ChunkedOutput output(out);
  return WriteWith(value, output);
}

}  // namespace json
