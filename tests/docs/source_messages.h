#pragma once
// What the program can print, read from its own sources: the fixed message texts and the
// operation names of its file-system errors.

#include "docs/cpp_tokens.h"

#include <set>
#include <string>
#include <vector>

namespace docs_test {

// Every string literal of more than one word, trimmed, with runs of white space made one
// blank. Left out: texts inside static_assert (messages to the developer) and texts holding
// a version number such as 1.8 (the banner and the identification written into archives).
// A literal with a leading or trailing blank is a piece of a composed message; its words are
// returned as they stand.
std::set<std::string> FixedMessages(const std::vector<Token>& tokens);

// The single-word lower-case literals passed to any function that has a parameter named
// `operation`: the operation names that begin the file-system error messages.
std::set<std::string> FileSystemOperations(const std::vector<Token>& tokens);

// Runs of white space made one blank, none at either end.
std::string CollapseWhiteSpace(std::string_view text);

}  // namespace docs_test
