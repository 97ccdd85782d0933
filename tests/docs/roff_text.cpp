/*
 * Reads a roff manual page as plain text for the documentation tests. The page is split into
 * lines; a control line, one starting with '.' or an apostrophe, is parsed into a macro name and
 * arguments, and escapes are resolved to the characters a reader sees. LineText renders one line,
 * while SectionHeadings, SectionText, SubsectionTags and MacroArguments each split the whole page
 * again and find lines by macro, with Block cutting out the lines under a .SH or .SS heading.
 * Nothing is cached between calls.
 */
#include "docs/roff_text.h"

#include "docs/source_messages.h"

#include <algorithm>

namespace docs_test {
namespace {

struct ControlLine {
  // Holds the macro name and arguments of a control line.
  std::string macro;  // empty for a text line
  std::vector<std::string> arguments;
};

// A last line without a newline is kept, a trailing newline adds no empty line, and blank lines in
// between stay as empty views into the caller's text.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // find gives npos on the last line, which min turns into the text's size.
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

bool IsControlLine(std::string_view line) { return !line.empty() && (line[0] == '.' || line[0] == '\''); }

// Both a line opening with \" and a control line such as .\" count as comments.
bool IsComment(std::string_view line) {
  return line.starts_with("\\\"") || (IsControlLine(line) && line.substr(1).starts_with("\\\""));
}

// Arguments are separated by blanks; a quoted argument may hold blanks, and "" inside it
// stands for one quote.
std::vector<std::string> SplitArguments(std::string_view rest) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < rest.size()) {
    // Runs of blanks separate arguments without producing empty ones; only a quoted "" yields an
    // empty argument.
    if (rest[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (rest[i] == '"') {
      for (++i; i < rest.size(); ++i) {
        if (rest[i] != '"') {
          argument += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          break;
        }
      }
      // Skips the closing quote; an unclosed quote takes the rest of the line.
      ++i;
    } else {
      while (i < rest.size() && rest[i] != ' ') argument += rest[i++];
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

ControlLine ParseControlLine(std::string_view line) {
  std::string_view rest = line.substr(1);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  // For .TH TOOL 1 the name is TH and the arguments come from " TOOL 1".
  const std::size_t name_end = std::min(rest.find(' '), rest.size());
  return {std::string(rest.substr(0, name_end)), SplitArguments(rest.substr(name_end))};
}

// Only dq and aq are known; any other named character adds no text.
std::string SpecialCharacter(std::string_view name) {
  if (name == "dq") return "\"";
  if (name == "aq") return "'";
  return "";
}

// Resolves the escape at text[i] == '\\'; returns its text and advances i past it.
std::string Escape(std::string_view text, std::size_t& i) {
  // A backslash at the very end reads as an escaped backslash, and i moves past the end, which
  // ends Unescape's loop.
  const char kind = i + 1 < text.size() ? text[i + 1] : '\\';
  i += 2;
  switch (kind) {
    case 'f':  // font: \fB, \f(BI, \f[BI]
      // \f( skips the parenthesis and a two-letter name, \f[ skips through the closing bracket,
      // and otherwise one letter is skipped, as in \fB.
      if (i < text.size() && text[i] == '(') i += 3;
      else if (i < text.size() && text[i] == '[') i = std::min(text.find(']', i), text.size()) + 1;
      else ++i;
      return "";
    case '(': {
      const std::string name(text.substr(i, 2));
      i += 2;
      return SpecialCharacter(name);
    }
    case '[': {
      const std::size_t end = std::min(text.find(']', i), text.size());
      const std::string name(text.substr(i, end - i));
      i = end + 1;
      return SpecialCharacter(name);
    }
    // \e prints a backslash, so \en reads as \n.
    case 'e':
    case '\\': return "\\";
    case ' ':
    case '~': return " ";
    case '&':
    case '%':
    case '^':
    case '|':
    case ':':
    // These escapes add no text, so \%no\&hyphen reads as nohyphen.
    case 'c': return "";
    // Any other escaped character stands for itself; \- gives '-'.
    default: return std::string(1, kind);  // \- and the like
  }
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\') out += Escape(text, i);
    else out += text[i++];
  }
  return out;
}

bool AlternatesFonts(std::string_view macro) {
  return macro == "BI" || macro == "BR" || macro == "IB" || macro == "IR" || macro == "RB" || macro == "RI";
}

// Arguments are joined with single blanks, so .SH EXIT STATUS and .SH "EXIT STATUS" both give EXIT
// STATUS.
std::string JoinedHeading(std::string_view line) {
  const ControlLine control = ParseControlLine(line);
  std::string heading;
  for (const std::string& argument : control.arguments) heading += (heading.empty() ? "" : " ") + argument;
  return heading;
}

// Comment lines never count as a macro, even when their text starts like one.
bool IsMacro(std::string_view line, std::string_view macro) {
  return IsControlLine(line) && !IsComment(line) && ParseControlLine(line).macro == macro;
}

// The lines after the `macro` line headed `heading`, up to the next line of any of `ends`.
std::vector<std::string_view> Block(const std::vector<std::string_view>& lines, std::string_view macro,
                                    std::string_view heading, std::initializer_list<std::string_view> ends) {
  // Only the first line with this macro and heading opens the block; later ones are ignored.
  auto start = std::find_if(lines.begin(), lines.end(), [&](std::string_view line) {
    return IsMacro(line, macro) && JoinedHeading(line) == heading;
  });
  if (start == lines.end()) return {};
  ++start;
  const auto end = std::find_if(start, lines.end(), [&](std::string_view line) {
    return std::any_of(ends.begin(), ends.end(), [&](std::string_view e) { return IsMacro(line, e); });
  });
  // With no end line the block runs to the last line; the views still point into the page text.
  return {start, end};
}

}  // namespace

std::string LineText(std::string_view line) {
  if (IsComment(line)) return "";
  // A text line is only unescaped; blanks in it are kept as they stand.
  if (!IsControlLine(line)) return Unescape(line);
  const ControlLine control = ParseControlLine(line);
  const std::string separator = AlternatesFonts(control.macro) ? "" : " ";
  std::string text;
  for (std::size_t k = 0; k < control.arguments.size(); ++k) {
    text += (k == 0 ? "" : separator) + Unescape(control.arguments[k]);
  }
  return text;
}

std::vector<std::string> SectionHeadings(std::string_view page) {
  std::vector<std::string> headings;
  for (const std::string_view line : SplitLines(page)) {
    if (IsMacro(line, "SH")) headings.push_back(JoinedHeading(line));
  }
  return headings;
}

std::string SectionText(std::string_view page, std::string_view heading) {
  std::string text;
  // A blank follows each line before collapsing, so the section's lines run together as one text.
  for (const std::string_view line : Block(SplitLines(page), "SH", heading, {"SH"})) text += LineText(line) + " ";
  return CollapseWhiteSpace(text);
}

std::vector<std::string> SubsectionTags(std::string_view page, std::string_view section,
                                        std::string_view subsection) {
  const std::vector<std::string_view> section_lines = Block(SplitLines(page), "SH", section, {"SH"});
  // The subsection is sought only within the section's lines, so a same-named .SS under another
  // section is not taken.
  const std::vector<std::string_view> lines = Block(section_lines, "SS", subsection, {"SS"});
  std::vector<std::string> tags;
  // A tag is the line right after each .TP; a .TP on the block's last line has none, which the k +
  // 1 bound skips.
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (IsMacro(lines[k], "TP")) tags.push_back(CollapseWhiteSpace(LineText(lines[k + 1])));
  }
  return tags;
}

std::vector<std::string> MacroArguments(std::string_view page, std::string_view macro) {
  for (const std::string_view line : SplitLines(page)) {
    // Only the first line carrying the macro is read.
    if (IsMacro(line, macro)) return ParseControlLine(line).arguments;
  }
  return {};
}

}  // namespace docs_test
