#include "fileio/json_text.h"

#include <rapidjson/writer.h>

#include <vector>

namespace fileio {
namespace {

// True when arrays and objects outside strings nest deeper than `limit` anywhere before the
// text's first NUL. The parser descends one call per level, so this linear scan runs first and
// keeps very deep text away from it. For every prefix the parser consumes, the scan's string
// state and depth equal the parser's, so the count is exact for any text the parser accepts.
bool NestsDeeperThan(const char* text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (in_string) {
      if (c == '\\') {
        if (*++p == '\0') break;  // the escaped byte, never a quote that ends the string
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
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
bool WriteWith(const rapidjson::Value& value, Output& output) {
  rapidjson::Writer<Output> writer(output);
  const bool written = value.Accept(writer);
  output.Flush();
  return written;
}

}  // namespace

bool ParseJsonObject(const char* text, rapidjson::Document& document) {
  if (NestsDeeperThan(text, kMaxJsonNesting)) return false;
  // The NUL-terminated overload reads a plain string stream: no byte-order mark is skipped and
  // a NUL ends the text, exactly as the default grammar reads a file.
  document.Parse(text);
  return !document.HasParseError() && document.IsObject();
}

bool WriteCompactJson(const rapidjson::Value& value, std::string& out) {
  StringOutput output{out};
  return WriteWith(value, output);
}

bool WriteCompactJson(const rapidjson::Value& value, std::ostream& out) {
  ChunkedOutput output(out);
  return WriteWith(value, output);
}

}  // namespace fileio
