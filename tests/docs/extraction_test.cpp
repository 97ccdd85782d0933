// The readers behind the manual page test: C++ sources in, message texts and file-system
// operation names out; roff in, the words a reader sees out.

#include "docs/roff_text.h"
#include "docs/source_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using docs_test::TokenizeCpp;
using Texts = std::set<std::string>;

// A snippet, a label for the trace and the expected texts; as a set, their order and repeats in
// the snippet do not matter.
struct SourceCase {
  const char* what;
  const char* source;
  Texts expected;
};

// The last three cases require nothing to be found, and for the composed message only the final
// piece beginning with ';' is expected.
TEST(SourceMessages, FixedMessagesAreFoundWhereverTheSourcePutsThem) {
  const SourceCase cases[] = {
      {"thrown directly", R"(throw std::runtime_error("Missing positions");)", {"Missing positions"}},
      {"split over two lines", "Fail(\"Curve nodes have \"\n     \"mismatched names\");",
       {"Curve nodes have mismatched names"}},
      {"escaped quotes", R"(Fail("Say \"hi\" twice");)", {"Say \"hi\" twice"}},
      {"raw string", R"cpp(Fail(R"(Raw "quoted" text)");)cpp", {"Raw \"quoted\" text"}},
      {"struct initialiser", R"(const Messages m{"Cannot open input", "Failed writing output"};)",
       {"Cannot open input", "Failed writing output"}},
      {"named constant", R"(inline constexpr std::string_view kDamaged = "Damaged archive";)", {"Damaged archive"}},
      {"macro", "#define MESSAGE \"From a macro text\"\n", {"From a macro text"}},
      {"comments ignored", "// \"Not a message\"\n/* \"Nor this one\" */ Fail(\"Real one here\");",
       {"Real one here"}},
      {"apostrophe in a comment", "// the reader's view\nFail(\"After an apostrophe\");", {"After an apostrophe"}},
      {"quote as a character", R"(if (c == '"') Fail("After a quote character");)", {"After a quote character"}},
      {"digit separators", R"(double k = 1'000'000.0; Fail("After a separator");)", {"After a separator"}},
      {"pieces of a composed message", R"(m = "Unsupported " + name + " at " + c + "; then resample strands";)",
       {"; then resample strands"}},
      {"static assertion", R"(static_assert(sizeof(int) == 4, "ints are four bytes");)", {}},
      {"version texts", R"(constexpr auto kTool = "Tool 0.2 writer";)", {}},
      {"include line", "#include \"some header.h\"\n", {}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each snippet goes through TokenizeCpp first, so these cases check the tokenizer and the
    // extractor together.
    EXPECT_EQ(docs_test::FixedMessages(TokenizeCpp(c.source)), c.expected);
  }
}

// A function declared with a parameter named operation makes its literal arguments operations; a
// parameter merely passed on, or a text of several words, must not yield one.
TEST(SourceMessages, FileSystemOperationsAreTheLiteralsGivenAsOperation) {
  const SourceCase cases[] = {
      {"direct calls",
       R"(void Throw(std::string_view operation, int e); void F() { Throw("rename", 1); Throw("flush", 2); })",
       {"flush", "rename"}},
      {"through a helper", R"(Status Query(const Path& p, const char* operation); bool E() { return Query(p, "exists"); })",
       {"exists"}},
      {"passing it on is no declaration",
       R"(void F(std::string_view operation) { Log(operation, "not_an_operation"); })", {}},
      {"texts of several words", R"(void Throw(std::string operation); void F() { Throw("two words"); })", {}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(docs_test::FileSystemOperations(TokenizeCpp(c.source)), c.expected);
  }
}

// .BI, .BR and .IB alternate fonts and so join their arguments without a blank; \(dq gives a
// quote, \e a backslash, while \& and \% vanish; comments and .TP give nothing.
TEST(RoffText, LinesReadAsTheReaderSeesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {".B Missing positions", "Missing positions"},
      {".BI \"Missing property: \" name", "Missing property: name"},
      {".BR groom_width .", "groom_width."},
      {R"(.IB operation ": " "system text" ": \(dq" path \(dq)", "operation: system text: \"path\""},
      {".B \"He said \"\"yes\"\"\"", "He said \"yes\""},
      {R"(\fBUnsupported\fP \fIname\fP at)", "Unsupported name at"},
      {R"(\f(BIbold italic\fR and \f[B]bold\f[])", "bold italic and bold"},
      {R"(Non-finite a\-b \en \%no\&hyphen)", R"(Non-finite a-b \n nohyphen)"},
      {R"(.\" a comment "with quotes")", ""},
      {".TP", ""},
  };
  // Structured bindings unpack each pair into the roff line and the text it should read as.
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(docs_test::LineText(line), expected);
  }
}

// The tag under FILES must not count as a DIAGNOSTICS tag, since a section ends at the next .SH;
// "EXIT STATUS" is a quoted two-word heading.
constexpr const char* kPage = R"(.TH TOOL 1 2026-01-01 "Tool 1.0" "User Commands"
.SH NAME
tool \- does a thing
.SH "EXIT STATUS"
.B 0
on success,
.br
two otherwise.
.SH DIAGNOSTICS
Intro.
.SS Input
.TP
.B Missing input
The file is missing.
.SS "File system"
.TP
.B rename
moving the file.
.TP
.B exists
testing a path.
.SH FILES
.TP
.B not a tag of DIAGNOSTICS
)";

TEST(RoffText, SectionsAndTheirTags) {
  EXPECT_EQ(docs_test::SectionHeadings(kPage),
            (std::vector<std::string>{"NAME", "EXIT STATUS", "DIAGNOSTICS", "FILES"}));
  // The .br line adds an empty text and the blanks joining lines collapse, leaving single spaces.
  EXPECT_EQ(docs_test::SectionText(kPage, "EXIT STATUS"), "0 on success, two otherwise.");
  // A heading the page lacks gives an empty text rather than a failure.
  EXPECT_EQ(docs_test::SectionText(kPage, "SEE ALSO"), "");
  EXPECT_EQ(docs_test::SubsectionTags(kPage, "DIAGNOSTICS", "File system"),
            (std::vector<std::string>{"rename", "exists"}));
  // Each subsection's tags stop at the next .SS, so Input holds one tag and File system the other
  // two.
  EXPECT_EQ(docs_test::SubsectionTags(kPage, "DIAGNOSTICS", "Input"), (std::vector<std::string>{"Missing input"}));
  // Quoted arguments such as "Tool 1.0" stay single arguments despite their blanks.
  EXPECT_EQ(docs_test::MacroArguments(kPage, "TH"),
            (std::vector<std::string>{"TOOL", "1", "2026-01-01", "Tool 1.0", "User Commands"}));
}

}  // namespace
