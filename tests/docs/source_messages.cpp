/*
 * Scans the token stream of C++ sources for the texts the program can print. FixedMessages makes
 * one pass over the tokens, jumping over each static_assert call to its closing parenthesis. It
 * keeps every literal that still holds a blank after CollapseWhiteSpace, unless the literal is a
 * version text or sits next to the version macro. FileSystemOperations makes two passes. First
 * FunctionsTakingOperation collects the names whose parenthesised list declares a parameter named
 * operation. Then each parenthesised list after one of those names adds its lower-case single-word
 * literals. ClosingParenthesis bounds every argument list, given the index of its '('.
 */
#include "docs/source_messages.h"

#include <cctype>
#include <regex>

namespace docs_test {
namespace {

// A name followed by '(': a call, a declaration or a definition.
bool IsNameBeforeParenthesis(const std::vector<Token>& tokens, std::size_t i) {
  return tokens[i].kind == TokenKind::Identifier && i + 1 < tokens.size() &&
         tokens[i + 1].Is(TokenKind::Punctuation, "(");
}

bool HoldsVersionNumber(const std::string& text) {
  // A run of digits, a dot and digits anywhere in the text is enough, so any literal containing
  // such a number is dropped.
  static const std::regex version(R"(\d+\.\d+)");
  return std::regex_search(text, version);
}

// A literal joined to the build's version macro is a version text, not a message.
bool JoinsVersion(const std::vector<Token>& tokens, std::size_t i) {
  // The macro counts on either side, so both the macro followed by a literal and a literal
  // followed by the macro are excluded.
  const auto is_version = [&](std::size_t j) { return tokens[j].Is(TokenKind::Identifier, "MIRAVEL_VERSION"); };
  return (i > 0 && is_version(i - 1)) || (i + 1 < tokens.size() && is_version(i + 1));
}

bool IsOperationName(const std::string& text) {
  // regex_match must cover the whole text, so "open" qualifies but "Open", "open file" and the
  // empty text do not.
  static const std::regex word("[a-z_]+");
  return std::regex_match(text, word);
}

// A parameter declaration: `operation` after its type (std::string_view operation,
// const char* operation, const std::string& operation), not after '(' or ',' as in a call.
bool DeclaresOperation(const std::vector<Token>& tokens, std::size_t j) {
  if (!tokens[j].Is(TokenKind::Identifier, "operation")) return false;
  // The only caller starts j at i + 2, so j - 1 is always a valid index.
  const Token& before = tokens[j - 1];
  // An identifier covers types ending in a name (std::string_view), and '>' covers template types.
  // In a call such as f(x, operation) the token before is ',' or '(', so the call is not taken for
  // a declaration.
  return before.kind == TokenKind::Identifier || before.Is(TokenKind::Punctuation, "*") ||
         before.Is(TokenKind::Punctuation, "&") || before.Is(TokenKind::Punctuation, ">");
}

// Names of the functions declared with a parameter named `operation`.
std::set<std::string> FunctionsTakingOperation(const std::vector<Token>& tokens) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!IsNameBeforeParenthesis(tokens, i)) continue;
    const std::size_t close = ClosingParenthesis(tokens, i + 1);
    for (std::size_t j = i + 2; j < close; ++j) {
      // A declaration and a definition of the same function both match; the set keeps the name
      // once.
      if (DeclaresOperation(tokens, j)) names.insert(tokens[i].text);
    }
  }
  return names;
}

}  // namespace

std::string CollapseWhiteSpace(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // A leading run adds nothing because out is still empty. A later run adds one blank: "  a \t\n
    // b  " becomes "a b".
    if (!std::isspace(static_cast<unsigned char>(c))) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  // At most one trailing blank can exist, so a single pop_back trims it.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::set<std::string> FixedMessages(const std::vector<Token>& tokens) {
  std::set<std::string> messages;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (IsNameBeforeParenthesis(tokens, i) && tokens[i].text == "static_assert") {
      // The loop's ++i then resumes after the closing parenthesis, so literals inside
      // static_assert are never examined.
      i = ClosingParenthesis(tokens, i + 1);
      continue;
    }
    if (tokens[i].kind != TokenKind::Literal) continue;
    const std::string text = CollapseWhiteSpace(tokens[i].text);
    // The blank test drops every single-word and empty literal.
    if (text.find(' ') != std::string::npos && !HoldsVersionNumber(text) && !JoinsVersion(tokens, i)) {
      messages.insert(text);
    }
  }
  return messages;
}

std::set<std::string> FileSystemOperations(const std::vector<Token>& tokens) {
  const std::set<std::string> functions = FunctionsTakingOperation(tokens);
  std::set<std::string> operations;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // Declarations also match here, so a literal default argument in a declaration counts as an
    // operation name.
    if (!IsNameBeforeParenthesis(tokens, i) || !functions.contains(tokens[i].text)) continue;
    const std::size_t close = ClosingParenthesis(tokens, i + 1);
    for (std::size_t j = i + 2; j < close; ++j) {
      if (tokens[j].kind == TokenKind::Literal && IsOperationName(tokens[j].text)) operations.insert(tokens[j].text);
    }
  }
  return operations;
}

}  // namespace docs_test
