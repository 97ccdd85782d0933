#include "app/error_line.h"

#include <cassert>
#include <algorithm>
#include <array>

namespace app {
namespace {

// A part of the message that may be shortened: [begin, end).
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

constexpr std::size_t kMostSpans = 16;  // quoted names beyond these are kept whole

struct Names {
  std::array<Span, kMostSpans> spans{};
  std::size_t count = 0;
  std::size_t longest = 0;
};

// Each text in double quotes; a message without any ends in a name after its last ": ".
Names FindNames(std::string_view message) {
  Names names;
  for (std::size_t open = message.find('"'); open != std::string_view::npos && names.count < kMostSpans;) {
    const std::size_t close = message.find('"', open + 1);
    if (close == std::string_view::npos) break;
    names.spans[names.count++] = {open + 1, close};
    open = message.find('"', close + 1);
  }
  if (names.count == 0) {
    const std::size_t colon = message.rfind(": ");
    if (colon != std::string_view::npos) names.spans[names.count++] = {colon + 2, message.size()};
  }
  for (std::size_t i = 0; i < names.count; ++i) {
    names.longest = std::max(names.longest, names.spans[i].end - names.spans[i].begin);
  }
  return names;
}

bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a name of `length` bytes starting at `begin` is cut to keep about `keep` bytes: the
// head ends and the tail starts at character boundaries.
Span CutOf(std::string_view message, Span name, std::size_t keep) {
  std::size_t head_end = name.begin + (keep + 1) / 2;
  std::size_t tail_begin = name.end - keep / 2;
  while (head_end > name.begin && ContinuesCharacter(message[head_end])) --head_end;
  while (tail_begin < name.end && ContinuesCharacter(message[tail_begin])) ++tail_begin;
  return {head_end, tail_begin};
}

// Appends escaped text, or only counts it when `out` is null.
class LineSink {
 public:
  explicit LineSink(char* out) : out_(out) {}
  void Raw(std::string_view text) {
    if (out_ != nullptr) std::copy(text.begin(), text.end(), out_ + length_);
    length_ += text.size();
  }
  void Escaped(std::string_view text) {
    for (const char c : text) {
      if (c == '\n') {
        Raw("\\n");
      } else if (c == '\r') {
        Raw("\\r");
      } else {
        Raw({&c, 1});
      }
    }
  }
  std::size_t Length() const { return length_; }

 private:
  char* out_;
  std::size_t length_ = 0;
};

// The line with every name longer than `keep` bytes cut to about `keep` bytes.
void WriteLine(std::string_view message, const Names& names, std::size_t keep, LineSink& sink) {
  sink.Raw(kErrorPrefix);
  std::size_t done = 0;
  for (std::size_t i = 0; i < names.count; ++i) {
    const Span name = names.spans[i];
    if (name.end - name.begin <= keep) continue;
    const Span cut = CutOf(message, name, keep);
    sink.Escaped(message.substr(done, cut.begin - done));
    sink.Raw(kCutMark);
    done = cut.end;
  }
  sink.Escaped(message.substr(done));
  sink.Raw("\n");
}

std::size_t LineLength(std::string_view message, const Names& names, std::size_t keep) {
  LineSink counter(nullptr);
  WriteLine(message, names, keep, counter);
  return counter.Length();
}

// The longest names that fit, found by bisection; nothing when even empty names do not fit.
bool LongestFittingKeep(std::string_view message, const Names& names, std::size_t room, std::size_t& keep) {
  if (LineLength(message, names, 0) > room) return false;
  std::size_t low = 0;
  std::size_t high = names.longest;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (LineLength(message, names, middle) <= room) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  keep = low;
  return true;
}

}  // namespace

std::size_t ComposeErrorLine(std::string_view message, std::span<char> line) noexcept {
  assert(line.size() >= kErrorPrefix.size() + kCutMark.size() + 1);
  Names names = FindNames(message);
  std::size_t keep = names.longest;
  if (!LongestFittingKeep(message, names, line.size(), keep)) {
    // The text around the names alone is too long: the message is treated as one name.
    names.count = 1;
    names.spans[0] = {0, message.size()};
    names.longest = message.size();
    LongestFittingKeep(message, names, line.size(), keep);
  }
  LineSink writer(line.data());
  WriteLine(message, names, keep, writer);
  return writer.Length();
}

}  // namespace app
