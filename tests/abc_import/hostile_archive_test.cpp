// Damaged archives end the import with one error line or give a document: never a crash, a
// hang or an unbounded allocation.

#include "abc_import/import_groom.h"

#include "support/damaged_copies.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::AsBytes;
using test_support::CaseNames;
using test_support::ReadFile;
using test_support::TestData;

// Imports `bytes`; a failure must carry one non-empty line.
void ExpectDocumentOrOneLineError(const std::string& bytes, const std::string& label) {
  try {
    const groom::JsonDocument document = ImportAlembicGroomFromBytes(AsBytes(bytes));
    EXPECT_TRUE(document.IsObject()) << label;
  } catch (const std::exception& error) {
    const std::string message = error.what();
    EXPECT_FALSE(message.empty()) << label;
    EXPECT_EQ(message.find('\n'), std::string::npos) << label << ": " << message;
  }
}

TEST(HostileArchives, EndInAnErrorOrADocument) {
  for (const std::string& name : CaseNames(TestData("hostile"), ".abc")) {
    ExpectDocumentOrOneLineError(ReadFile(TestData("hostile/" + name + ".abc")), name);
  }
}

using ByteEdit = char (*)(char);
constexpr ByteEdit kInvert[] = {[](char c) { return static_cast<char>(~c); }};

// Real archives cut short at every length, and with each byte inverted in turn.
TEST(HostileArchives, TruncatedAndByteFlippedCopiesOfRealArchives) {
  const std::vector<std::string> sources = {"export/minimal.abc", "export/worked_example.abc",
                                            "import/xform_nested.abc", "import/geomparam_indexed.abc",
                                            "import/instanced_curves.abc"};
  for (const std::string& source : sources) {
    const std::string original = ReadFile(TestData(source));
    test_support::ForEachTruncation(original, [&](const std::string& bytes, std::size_t length) {
      ExpectDocumentOrOneLineError(bytes, source + " cut at " + std::to_string(length));
    });
    test_support::ForEachByteEdit(original, kInvert, [&](const std::string& bytes, std::size_t at) {
      ExpectDocumentOrOneLineError(bytes, source + " flipped at " + std::to_string(at));
    });
  }
}

}  // namespace
}  // namespace abc_import
