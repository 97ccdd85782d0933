#pragma once
// A small C++ tokenizer for reading the program's own sources in tests: identifiers, string
// literals, numbers and character literals (Other), and single punctuation characters.
// Comments and #include lines are skipped, and a quote inside a comment or a character literal
// never starts a string.

#include <string>
#include <string_view>
#include <vector>

namespace docs_test {

enum class TokenKind { Identifier, Literal, Punctuation, Other };

struct Token {
  TokenKind kind;
  std::string text;  // a literal's value with its escapes resolved

  bool Is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
};

// Adjacent string literals ("a" "b", also across lines) come out as one literal, as the
// compiler joins them.
std::vector<Token> TokenizeCpp(std::string_view source);

// The index of the ')' that closes the '(' at `open`, or tokens.size() when it is unclosed.
std::size_t ClosingParenthesis(const std::vector<Token>& tokens, std::size_t open);

}  // namespace docs_test
