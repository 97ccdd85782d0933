// Text → groom model: RapidJSON's reader with the default flags drives a handler that builds
// the model's values, with a nesting limit, and gathers the bulk arrays into columns.

#include "json/json_text.h"

#include "groom/vocabulary.h"
#include "json/throwing_allocator.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <optional>
#include <string>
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

// An array of numbers, or of equally long arrays of numbers, gathered while it is read. Its
// numbers are held as doubles while every one is a double, as integers while every one is a
// signed 64-bit integer, and as Numbers once their forms mix, so that a large array of
// coordinates or counts takes 8 bytes a number.
class ColumnDraft {
 public:
  // Whether a number may come next: inside a tuple, or while the elements are numbers.
  bool TakesNumber() const { return in_tuple_ || !tuples_; }
  bool InTuple() const { return in_tuple_; }

  // Adds a number that fits how the draft holds its numbers; false for the first number, or
  // the first of another form. Precondition: TakesNumber().
  bool AppendAsHeld(Number number) {
    switch (held_) {
      case Held::Doubles:
        if (number.form != Number::Form::Double) return false;
        doubles_.push_back(number.bits.d);
        return true;
      case Held::Integers:
        if (number.form != Number::Form::Int) return false;
        integers_.push_back(number.bits.i);
        return true;
      case Held::Numbers: numbers_.push_back(number); return true;
      case Held::Nothing: break;
    }
    return false;
  }

  // Adds the first number, or the first of another form: the numbers start as doubles or
  // integers by the first one's form, and become Numbers when forms mix.
  // Precondition: TakesNumber(), and AppendAsHeld refused `number`.
  void AppendChangingForm(Number number) {
    if (held_ == Held::Nothing && number.form != Number::Form::UInt) {
      held_ = number.form == Number::Form::Double ? Held::Doubles : Held::Integers;
    } else {
      const std::size_t count = Count();
      numbers_.reserve(count + 1);
      for (std::size_t i = 0; i < count; ++i) numbers_.push_back(At(i));
      doubles_ = {};
      integers_ = {};
      held_ = Held::Numbers;
    }
    AppendAsHeld(number);
  }

  // A tuple opens; false when the draft cannot take one (inside a tuple, after numbers).
  bool StartTuple() {
    if (in_tuple_ || (held_ != Held::Nothing && !tuples_)) return false;
    tuples_ = true;
    in_tuple_ = true;
    tuple_start_ = Count();
    return true;
  }

  // A tuple closes; false when it is empty or its length differs from the first one's.
  bool EndTuple() {
    const std::size_t length = Count() - tuple_start_;
    if (length == 0 || (width_ != 0 && length != width_)) return false;
    width_ = length;
    in_tuple_ = false;
    return true;
  }

  // The draft as plain values: its complete elements appended to `elements`; an open tuple's
  // numbers so far are returned.
  std::optional<Array> Spill(Array& elements) const {
    const std::size_t count = Count();
    const std::size_t complete = in_tuple_ ? tuple_start_ : count;
    const std::size_t per_row = tuples_ ? width_ : 1;
    for (std::size_t i = 0; i < complete; i += per_row) {
      if (!tuples_) {
        elements.emplace_back().data = At(i);
        continue;
      }
      Array tuple;
      for (std::size_t j = 0; j < per_row; ++j) tuple.emplace_back().data = At(i + j);
      elements.emplace_back().data = std::move(tuple);
    }
    if (!in_tuple_) return std::nullopt;
    Array open;
    for (std::size_t i = complete; i < count; ++i) open.emplace_back().data = At(i);
    return open;
  }

  // The column of the whole array, or nullopt for an array without elements.
  std::optional<Column> Finish() && {
    const std::size_t width = tuples_ ? width_ : 0;
    switch (held_) {
      case Held::Doubles: return groom::DoubleColumn(std::move(doubles_), width);
      case Held::Integers: return groom::IntegerColumn(std::move(integers_), width);
      case Held::Numbers: return Column{width, std::move(numbers_)};
      case Held::Nothing: break;
    }
    return std::nullopt;
  }

 private:
  enum class Held { Nothing, Doubles, Integers, Numbers };

  std::size_t Count() const {
    switch (held_) {
      case Held::Doubles: return doubles_.size();
      case Held::Integers: return integers_.size();
      case Held::Numbers: return numbers_.size();
      case Held::Nothing: break;
    }
    return 0;
  }

  Number At(std::size_t i) const {
    switch (held_) {
      case Held::Doubles: return groom::DoubleNumber(doubles_[i]);
      case Held::Integers: return groom::IntNumber(integers_[i]);
      case Held::Numbers:
      case Held::Nothing: break;
    }
    return numbers_[i];
  }

  Held held_ = Held::Nothing;
  std::vector<double> doubles_;
  std::vector<std::int64_t> integers_;
  std::vector<Number> numbers_;
  std::size_t width_ = 0;        // of a tuple, once the first one ended
  bool tuples_ = false;          // the first element was an array
  bool in_tuple_ = false;
  std::size_t tuple_start_ = 0;  // the numbers before the open tuple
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
  bool Int(int i) { return TakeNumber(groom::IntNumber(i)); }
  bool Uint(unsigned u) { return TakeNumber(groom::IntNumber(u)); }
  bool Int64(std::int64_t i) { return TakeNumber(groom::IntNumber(i)); }
  bool Uint64(std::uint64_t u) { return TakeNumber(groom::UnsignedNumber(u)); }
  bool Double(double d) { return TakeNumber(groom::DoubleNumber(d)); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }  // not enabled
  bool String(const char* text, rapidjson::SizeType length, bool) { return Add(Value{std::string(text, length)}); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    stack_.back().key.assign(text, length);
    return true;
  }
  bool StartObject() {
    if (!Enter()) return false;
    Open(Value{Object{}});
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool StartArray() {
    if (!Enter()) return false;
    if (draft_ != nullptr && draft_->StartTuple()) return true;
    Open(Value{Array{}});
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    if (draft_ != nullptr && draft_->InTuple()) {
      --depth_;
      if (draft_->EndTuple()) return true;
      Settle();
      return LeaveSettled();
    }
    return Leave();
  }

  std::optional<Value>& Result() { return result_; }

 private:
  bool Enter() { return ++depth_ <= limit_; }

  // The role of the root member being read, when the top of the stack is the root.
  std::optional<groom::RootMemberRole> OpenRootMemberRole() const {
    if (stack_.empty() || stack_.back().place != Frame::Place::Root) return std::nullopt;
    return groom::RoleOfRootMember(stack_.back().key);
  }

  Frame::Place PlaceOfNewObject() const {
    if (stack_.empty()) return Frame::Place::Root;
    if (OpenRootMemberRole() == groom::RootMemberRole::AttributeCollection) return Frame::Place::Collection;
    return Frame::Place::Other;
  }

  bool NewArrayIsBulk() const {
    if (!stack_.empty() && stack_.back().place == Frame::Place::Collection) return true;
    return OpenRootMemberRole() == groom::RootMemberRole::BulkArray;
  }

  // A number: into the open draft as it holds its numbers, the common case, or else by
  // AddNumber.
  bool TakeNumber(Number number) {
    if (draft_ != nullptr && draft_->TakesNumber() && draft_->AppendAsHeld(number)) return true;
    return AddNumber(number);
  }

  bool AddNumber(Number number) {
    if (draft_ != nullptr && draft_->TakesNumber()) {
      draft_->AppendChangingForm(number);
      return true;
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
    if (draft_ == nullptr) return;
    std::optional<Array> open = draft_->Spill(std::get<Array>(stack_.back().value.data));
    stack_.back().draft.reset();
    draft_ = nullptr;
    if (!open) return;
    // Filled in place: GCC 12 warns of uninitialized variant members on a moved temporary frame.
    stack_.emplace_back().value.data = std::move(*open);
  }

  // Puts a new container on top of the stack, after settling a draft that it breaks.
  void Open(Value&& container) {
    Settle();
    Frame frame{Frame::Place::Other, std::move(container), {}, std::nullopt};
    if (groom::AsObject(frame.value) != nullptr) {
      frame.place = PlaceOfNewObject();
    } else if (columns_ && NewArrayIsBulk()) {
      frame.draft.emplace();
    }
    Push(std::move(frame));
  }

  void Push(Frame&& frame) {
    stack_.push_back(std::move(frame));
    draft_ = stack_.back().draft ? &*stack_.back().draft : nullptr;
  }

  // Closes the container on top of the stack and adds it to its parent.
  bool Leave() {
    --depth_;
    return LeaveSettled();
  }

  // Only the frame on top of the stack can hold a draft: a frame goes on top of a draft only
  // after the draft was settled.
  bool LeaveSettled() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    draft_ = nullptr;
    if (frame.draft) {
      if (std::optional<Column> column = std::move(*frame.draft).Finish()) return Add(Value{std::move(*column)});
    }
    return Add(std::move(frame.value));
  }

  const bool columns_;
  const std::size_t limit_;
  std::size_t depth_ = 0;
  std::vector<Frame> stack_;
  ColumnDraft* draft_ = nullptr;  // the draft of the frame on top of the stack, if it has one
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
