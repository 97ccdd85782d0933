// Text → groom model: RapidJSON's reader with the default flags drives a handler that builds
// the model's values, with a nesting limit, and gathers the bulk arrays into columns.

#include "json/json_text.h"

#include "groom/vocabulary.h"
#include "json/throwing_allocator.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace json {
namespace {

using groom::Array;
using groom::Column;
using groom::Member;
using groom::Number;
using groom::Object;
using groom::Value;

// An array of numbers, or of equally long arrays of numbers, gathered while it is read.
struct ColumnDraft {
  std::vector<Number> numbers;
  std::size_t width = 0;    // of a tuple, once the first one ended; 0 while the rows are numbers
  bool tuples = false;      // the first element was an array
  bool in_tuple = false;
  std::size_t tuple_length = 0;
};

// A container being read. A column draft becomes plain arrays as soon as an element does not
// fit it (a string, a tuple of another length, ...).
struct Frame {
  enum class Place { Root, Collection, Other } place = Place::Other;
  Value value;                        // an Array or an Object
  std::string key;                    // of an object: the name of the value being read
  std::optional<ColumnDraft> draft;   // an array read as a column
};

class GroomBuilder {
 public:
  GroomBuilder(bool columns, std::size_t limit) : columns_(columns), limit_(limit) {}

  bool Null() { return Add(Value{}); }
  bool Bool(bool b) { return Add(Value{b}); }
  bool Int(int i) { return AddNumber(groom::IntNumber(i)); }
  bool Uint(unsigned u) { return AddNumber(groom::IntNumber(u)); }
  bool Int64(std::int64_t i) { return AddNumber(groom::IntNumber(i)); }
  bool Uint64(std::uint64_t u) { return AddNumber(groom::UnsignedNumber(u)); }
  bool Double(double d) { return AddNumber(groom::DoubleNumber(d)); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // not enabled
  bool String(const char* text, rapidjson::SizeType length, bool) { return Add(Value{std::string(text, length)}); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    stack_.back().key.assign(text, length);
    return true;
  }
  bool StartObject() {
    if (!Enter()) return false;
    Settle();
    stack_.push_back(Frame{PlaceOfNewObject(), Value{Object{}}, {}, std::nullopt});
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool StartArray() {
    if (!Enter()) return false;
    if (!stack_.empty() && stack_.back().draft && StartTuple(*stack_.back().draft)) return true;
    Settle();
    Frame frame{Frame::Place::Other, Value{Array{}}, {}, std::nullopt};
    if (columns_ && NewArrayIsBulk()) frame.draft.emplace();
    stack_.push_back(std::move(frame));
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    if (ColumnDraft* draft = stack_.back().draft ? &*stack_.back().draft : nullptr; draft && draft->in_tuple) {
      --depth_;
      return EndTuple(*draft) || (Settle(), LeaveSettled());
    }
    return Leave();
  }

  std::optional<Value>& Result() { return result_; }

 private:
  bool Enter() { return ++depth_ <= limit_; }

  Frame::Place PlaceOfNewObject() const {
    if (stack_.empty()) return Frame::Place::Root;
    const Frame& parent = stack_.back();
    if (parent.place == Frame::Place::Root && groom::IsAttributeCollectionName(parent.key)) {
      return Frame::Place::Collection;
    }
    return Frame::Place::Other;
  }

  bool NewArrayIsBulk() const {
    if (stack_.empty()) return false;
    const Frame& parent = stack_.back();
    if (parent.place == Frame::Place::Collection) return true;
    return parent.place == Frame::Place::Root && (parent.key == groom::kPositions || parent.key == groom::kCounts);
  }

  // A tuple opens inside a column draft; false when the draft cannot take one.
  static bool StartTuple(ColumnDraft& draft) {
    if (draft.in_tuple) return false;                                   // an array in a tuple
    if (!draft.numbers.empty() && !draft.tuples) return false;          // after plain numbers
    draft.tuples = true;
    draft.in_tuple = true;
    draft.tuple_length = 0;
    return true;
  }

  // A tuple closes; false when its length differs from the first one's, or it is empty.
  static bool EndTuple(ColumnDraft& draft) {
    const bool first = draft.width == 0;
    if (draft.tuple_length == 0 || (!first && draft.tuple_length != draft.width)) return false;
    draft.width = draft.tuple_length;
    draft.in_tuple = false;
    return true;
  }

  bool AddNumber(Number number) {
    if (!stack_.empty() && stack_.back().draft) {
      ColumnDraft& draft = *stack_.back().draft;
      if (draft.in_tuple || !draft.tuples) {
        draft.numbers.push_back(number);
        if (draft.in_tuple) ++draft.tuple_length;
        return true;
      }
    }
    return Add(Value{number});
  }

  bool Add(Value&& value) {
    Settle();
    if (stack_.empty()) {
      result_ = std::move(value);
      return true;
    }
    Frame& top = stack_.back();
    if (Array* array = std::get_if<Array>(&top.value.data)) {
      array->push_back(std::move(value));
    } else {
      std::get<Object>(top.value.data).push_back(Member{std::move(top.key), std::move(value)});
    }
    return true;
  }

  // Turns an open column draft on top of the stack into plain arrays: its elements so far, and
  // an open tuple as a frame of its own. Does nothing for other frames.
  void Settle() {
    if (stack_.empty() || !stack_.back().draft) return;
    ColumnDraft draft = std::move(*stack_.back().draft);
    stack_.back().draft.reset();
    Array& elements = std::get<Array>(stack_.back().value.data);
    const std::size_t complete = draft.in_tuple ? draft.numbers.size() - draft.tuple_length : draft.numbers.size();
    const std::size_t per_row = draft.tuples ? draft.width : 1;
    for (std::size_t i = 0; i < complete; i += per_row) {
      if (!draft.tuples) {
        elements.push_back(Value{draft.numbers[i]});
        continue;
      }
      Array tuple;
      for (std::size_t j = 0; j < per_row; ++j) tuple.push_back(Value{draft.numbers[i + j]});
      elements.push_back(Value{std::move(tuple)});
    }
    if (!draft.in_tuple) return;
    Array open;
    for (std::size_t i = complete; i < draft.numbers.size(); ++i) open.push_back(Value{draft.numbers[i]});
    stack_.push_back(Frame{Frame::Place::Other, Value{std::move(open)}, {}, std::nullopt});
  }

  // Closes the container on top of the stack and adds it to its parent.
  bool Leave() {
    --depth_;
    return LeaveSettled();
  }

  bool LeaveSettled() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    if (frame.draft && !frame.draft->numbers.empty()) {
      const std::size_t width = frame.draft->tuples ? frame.draft->width : 0;
      return Add(Value{Column{width, std::move(frame.draft->numbers)}});
    }
    return Add(std::move(frame.value));
  }

  const bool columns_;
  const std::size_t limit_;
  std::size_t depth_ = 0;
  std::vector<Frame> stack_;
  std::optional<Value> result_;
};

// Parses with the default flags; the parser's stack allocates through the throwing allocator.
template <typename Stream>
std::optional<Object> ParseObject(Stream& stream, bool columns) {
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator> reader;
  GroomBuilder builder(columns, kMaxJsonNesting);
  if (reader.Parse<rapidjson::kParseDefaultFlags>(stream, builder).IsError()) return std::nullopt;
  std::optional<Value>& root = builder.Result();
  if (!root) return std::nullopt;
  Object* object = groom::AsObject(*root);
  if (object == nullptr) return std::nullopt;
  return std::move(*object);
}

// The text up to its first NUL, NUL-terminated, as the string stream reads it: no byte-order
// mark is skipped and a NUL ends the text, exactly as the default grammar reads a file.
std::optional<Object> ParseText(std::string_view text, bool columns) {
  const std::string terminated(text.substr(0, text.find('\0')));
  rapidjson::StringStream stream(terminated.c_str());
  return ParseObject(stream, columns);
}

std::optional<groom::Groom> AsGroom(std::optional<Object>&& members) {
  if (!members) return std::nullopt;
  return groom::Groom{std::move(*members)};
}

}  // namespace

std::optional<groom::Groom> ParseGroomJson(JsonBlockInput& input) { return AsGroom(ParseObject(input, true)); }

std::optional<groom::Groom> ParseGroomJson(std::string_view text) { return AsGroom(ParseText(text, true)); }

std::optional<Object> ParseJsonObject(std::string_view text) { return ParseText(text, false); }

std::optional<Number> ParseJsonNumber(std::string_view literal) {
  std::string text = "{\"\":";
  text.append(literal).append("}");
  const std::optional<Object> parsed = ParseText(text, false);
  if (!parsed || parsed->size() != 1) return std::nullopt;
  const Number* number = groom::AsNumber(parsed->front().value);
  if (number == nullptr) return std::nullopt;
  return *number;
}

}  // namespace json
