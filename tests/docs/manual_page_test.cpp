// The manual page against the program it describes: every fixed message in the sources is
// listed under DIAGNOSTICS, every file-system operation is a tag of its File system group,
// and the page has the sections a user looks for.

#include "docs/roff_text.h"
#include "docs/source_messages.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using docs_test::Token;

// The program's sources; the Python module's own texts are Python exceptions, not the program's.
std::vector<std::filesystem::path> SourceFiles() {
  std::vector<std::filesystem::path> files;
  // Only files sitting directly in the python folder are skipped; parent_path is compared exactly,
  // so files in its subfolders are still read.
  const std::filesystem::path python_module = std::filesystem::path(MIRAVEL_SOURCE_DIR) / "python";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MIRAVEL_SOURCE_DIR)) {
    if (entry.path().parent_path() == python_module) continue;
    const std::filesystem::path extension = entry.path().extension();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
  }
  // Sorting makes the token stream the same on every run, whatever order the directory iterator
  // yields.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Token> AllSourceTokens() {
  std::vector<Token> tokens;
  for (const std::filesystem::path& file : SourceFiles()) {
    // Each file is tokenized separately, so a literal ending one file is never joined to one
    // starting the next.
    std::vector<Token> file_tokens = docs_test::TokenizeCpp(test_support::ReadFile(file));
    tokens.insert(tokens.end(), std::make_move_iterator(file_tokens.begin()),
                  std::make_move_iterator(file_tokens.end()));
  }
  return tokens;
}

std::string Page() { return test_support::ReadFile(MIRAVEL_MANUAL_PAGE); }

// Puts each text on its own indented line for a failure message; no texts give an empty string.
std::string Listed(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += "\n  " + text;
  return out;
}

TEST(ManualPage, HasTheSectionsAUserLooksFor) {
  const std::vector<std::string> expected = {"NAME",        "SYNOPSIS", "DESCRIPTION", "EXIT STATUS",
                                             "DIAGNOSTICS", "FILES",    "LIMITS",      "EXAMPLES"};
  const std::vector<std::string> headings = docs_test::SectionHeadings(Page());
  // In this order, other sections may stand between them.
  auto next = headings.begin();
  for (const std::string& heading : expected) {
    next = std::find(next, headings.end(), heading);
    ASSERT_NE(next, headings.end()) << heading << " missing or out of order";
  }
}

TEST(ManualPage, TitleCarriesTheProjectVersion) {
  const std::vector<std::string> title = docs_test::MacroArguments(Page(), "TH");
  ASSERT_GE(title.size(), 4u);
  // Only the name, section and version arguments are checked; title[2] is not compared.
  EXPECT_EQ(title[0], "MIRAVEL_GROOM_IO");
  EXPECT_EQ(title[1], "1");
  // The macro must expand to a string literal, which the compiler joins with the one before it.
  EXPECT_EQ(title[3], "MiravelGroomIO " MIRAVEL_PROJECT_VERSION);
}

TEST(ManualPage, DiagnosticsListEveryFixedMessage) {
  const std::set<std::string> messages = docs_test::FixedMessages(AllSourceTokens());
  ASSERT_FALSE(messages.empty()) << "no message found under " MIRAVEL_SOURCE_DIR;
  const std::string diagnostics = docs_test::SectionText(Page(), "DIAGNOSTICS");
  std::vector<std::string> missing;
  for (const std::string& message : messages) {
    // A substring search over the collapsed section text, so a message also counts when it sits
    // inside a longer sentence or spans lines of the page.
    if (diagnostics.find(message) == std::string::npos) missing.push_back(message);
  }
  EXPECT_TRUE(missing.empty()) << "messages of the program that DIAGNOSTICS does not list:" << Listed(missing);
}

TEST(ManualPage, FileSystemGroupNamesEveryOperation) {
  const std::set<std::string> operations = docs_test::FileSystemOperations(AllSourceTokens());
  ASSERT_FALSE(operations.empty()) << "no file-system operation found under " MIRAVEL_SOURCE_DIR;
  const std::vector<std::string> tags = docs_test::SubsectionTags(Page(), "DIAGNOSTICS", "File system");
  std::vector<std::string> missing;
  for (const std::string& operation : operations) {
    // An operation must equal a whole tag, unlike a message, which may appear anywhere in the
    // text.
    if (std::find(tags.begin(), tags.end(), operation) == tags.end()) missing.push_back(operation);
  }
  EXPECT_TRUE(missing.empty()) << "operations missing from DIAGNOSTICS, File system:" << Listed(missing);
}

}  // namespace
