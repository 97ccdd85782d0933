#pragma once
// Reading a man(7) page as its reader sees the words: sections, subsections and the tags of
// tagged paragraphs, with font changes and escapes resolved and line breaks made blanks.

#include <string>
#include <string_view>
#include <vector>

namespace docs_test {

// The words of one line: a text line with its escapes resolved, or a macro line's
// arguments, joined without blanks for the alternating-font macros (.BI, .BR, .IB, .IR,
// .RB, .RI) and with one blank otherwise. A comment line gives nothing.
std::string LineText(std::string_view line);

// The headings of the .SH lines, in order.
std::vector<std::string> SectionHeadings(std::string_view page);

// The words of the section headed `heading`, up to the next .SH, as one line with single
// blanks; empty when there is no such section.
std::string SectionText(std::string_view page, std::string_view heading);

// The tags (the line after each .TP) of the subsection (.SS) `subsection` of a section.
std::vector<std::string> SubsectionTags(std::string_view page, std::string_view section,
                                        std::string_view subsection);

// The arguments of the first line that calls `macro` (such as "TH").
std::vector<std::string> MacroArguments(std::string_view page, std::string_view macro);

}  // namespace docs_test
