/*
 * Turns C++ source text into the Token list declared in the header with a single forward pass of
 * Lexer. Step handles line breaks, blanks and #include lines at a line's start, and Lex dispatches
 * on the current character to comments, quoted and raw literals, numbers, identifiers or
 * one-character punctuation. Every string literal passes through AddLiteral, which appends to the
 * previous token when that is also a Literal. ClosingParenthesis works afterwards on the finished
 * list, matching parentheses by depth.
 */
#include "docs/cpp_tokens.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace docs_test {
namespace {

// The casts to unsigned char keep bytes above 0x7F, such as UTF-8 text inside literals, from
// reaching the <cctype> functions as negative values.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Only n, t, r and 0 change; any other character after a backslash, a quote or a backslash
// included, stands for itself.
char Unescaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case '0': return '\0';
    default: return c;  // \" \' \\ \? stand for themselves
  }
}

class Lexer {
 public:
  explicit Lexer(std::string_view source) : s_(source) {}

  // Run moves tokens_ out, so a Lexer serves one run, as TokenizeCpp uses it.
  std::vector<Token> Run() {
    while (i_ < s_.size()) Step();
    return std::move(tokens_);
  }

 private:
  void Step() {
    const char c = s_[i_];
    // Only a newline sets at_line_start_ and only a non-blank character clears it, so a '#'
    // indented by blanks still starts a directive.
    if (c == '\n') {
      at_line_start_ = true;
      ++i_;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i_;
    } else if (c == '#' && at_line_start_ && IsIncludeDirective()) {
      SkipDirective();
    } else {
      at_line_start_ = false;
      Lex(c);
    }
  }

  void Lex(char c) {
    // Comments are tested before the quote cases, so a quote or apostrophe inside a comment never
    // opens a literal.
    if (StartsWith("//")) {
      // The newline is consumed here, so Step never sees it; SkipPast sets the line-start flag
      // instead, and a directive on the next line is still recognised.
      SkipPast("\n");
    } else if (StartsWith("/*")) {
      SkipPast("*/");
    } else if (c == '"') {
      ++i_;
      AddLiteral(ReadQuoted());
    } else if (c == '\'') {
      ++i_;
      // A character literal is an Other token, so '"' is neither taken as a message nor joined to
      // a neighbouring string.
      tokens_.push_back({TokenKind::Other, ReadQuoted('\'')});
    } else if (IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]))) {
      tokens_.push_back({TokenKind::Other, ReadNumber()});
    } else if (IsIdentifierStart(c)) {
      LexIdentifier();
    } else {
      tokens_.push_back({TokenKind::Punctuation, std::string(1, c)});
      ++i_;
    }
  }

  // An encoding prefix (u8, u, U, L) glued to a quote starts a literal; with R a raw one.
  void LexIdentifier() {
    const std::size_t start = i_;
    while (i_ < s_.size() && IsIdentifierChar(s_[i_])) ++i_;
    const std::string_view word = s_.substr(start, i_ - start);
    const bool quote_follows = i_ < s_.size() && s_[i_] == '"';
    // The whole identifier is read first, so u8R is matched as one prefix; any other word before a
    // quote stays an Identifier, and the quote opens its own literal on the next step.
    if (quote_follows && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
      ++i_;
      AddLiteral(ReadRaw());
    } else if (quote_follows && (word == "u8" || word == "u" || word == "U" || word == "L")) {
      ++i_;
      AddLiteral(ReadQuoted());
    } else {
      tokens_.push_back({TokenKind::Identifier, std::string(word)});
    }
  }

  // Reads up to the closing `quote` and returns the value with escapes resolved.
  std::string ReadQuoted(char quote = '"') {
    std::string value;
    while (i_ < s_.size() && s_[i_] != quote) {
      // A backslash as the very last character is kept as an ordinary character.
      const bool escape = s_[i_] == '\\' && i_ + 1 < s_.size();
      if (escape) ++i_;
      value += escape ? Unescaped(s_[i_]) : s_[i_];
      ++i_;
    }
    // Steps past the closing quote; if the source ends first, i_ passes size() and Run's loop
    // still ends.
    ++i_;
    return value;
  }

  // R"delim( ... )delim"
  std::string ReadRaw() {
    const std::size_t open = s_.find('(', i_);
    // Without an opening parenthesis the text is read as an ordinary quoted string, escapes
    // included.
    if (open == std::string_view::npos) return ReadQuoted();
    // The delimiter is whatever stands between the quote and '('; for R"x(a)x" it is x, the
    // closing sequence is )x" and the value is a.
    const std::string closing = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
    const std::size_t end = s_.find(closing, open);
    // An unterminated raw string takes the rest of the source as its value.
    const std::size_t stop = end == std::string_view::npos ? s_.size() : end;
    std::string value(s_.substr(open + 1, stop - open - 1));
    i_ = std::min(s_.size(), stop + closing.size());
    return value;
  }

  // Digits, letters, points, digit separators (1'000) and exponent signs (1e-5).
  std::string ReadNumber() {
    const std::size_t start = i_;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      const bool separator = c == '\'' && i_ + 1 < s_.size() && IsIdentifierChar(s_[i_ + 1]);
      // A sign belongs to the number only right after e, E, p or P: 1e-5 is one token, while 1-5
      // splits into 1, '-' and 5.
      const bool sign = (c == '+' || c == '-') && std::string_view("eEpP").find(s_[i_ - 1]) != std::string_view::npos;
      if (!IsIdentifierChar(c) && c != '.' && !separator && !sign) break;
      ++i_;
    }
    return std::string(s_.substr(start, i_ - start));
  }

  // #include names a file, not a text; other directives are read as tokens, so a message
  // in a macro still counts.
  bool IsIncludeDirective() const {
    // Blanks between '#' and the word are allowed; the test is a seven-character prefix match.
    std::size_t j = i_ + 1;
    while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
    return s_.substr(j, 7) == "include";
  }

  // A directive ends at the first line break that no backslash continues.
  void SkipDirective() {
    while (i_ < s_.size() && !(s_[i_] == '\n' && s_[i_ - 1] != '\\')) ++i_;
  }

  void AddLiteral(std::string value) {
    // Comments and line breaks produce no token, so literals separated only by them still join, as
    // in "a" // note followed by "b" on the next line, giving ab.
    if (!tokens_.empty() && tokens_.back().kind == TokenKind::Literal) {
      tokens_.back().text += value;
    } else {
      tokens_.push_back({TokenKind::Literal, std::move(value)});
    }
  }

  bool StartsWith(std::string_view text) const { return s_.substr(i_, text.size()) == text; }

  void SkipPast(std::string_view end) {
    const std::size_t found = s_.find(end, i_);
    i_ = found == std::string_view::npos ? s_.size() : found + end.size();
    if (end == "\n") at_line_start_ = true;
  }

  // A view: the source must outlive the Lexer, which holds inside TokenizeCpp since Run finishes
  // there.
  std::string_view s_;
  std::size_t i_ = 0;
  bool at_line_start_ = true;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> TokenizeCpp(std::string_view source) { return Lexer(source).Run(); }

// Counting starts at `open` itself; for F ( a ( b ) ) with open at 1, depth goes 1, 2, 1, 0 and
// the last index is returned.
std::size_t ClosingParenthesis(const std::vector<Token>& tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i].Is(TokenKind::Punctuation, "(")) ++depth;
    if (tokens[i].Is(TokenKind::Punctuation, ")") && --depth == 0) return i;
  }
  return tokens.size();
}

}  // namespace docs_test
