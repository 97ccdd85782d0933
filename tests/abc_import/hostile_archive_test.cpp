// Damaged archives end the import with an error or give a document: never a crash, a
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

// Imports `bytes`; a failure must carry a message. (A name from the archive may hold a line
// break; the error line escapes it, and the driver's tests check that.)
void ExpectDocumentOrError(const std::string& bytes, const std::string& label) {
  try {
    const groom::JsonDocument document = ImportAlembicGroomFromBytes(AsBytes(bytes));
    EXPECT_TRUE(document.IsObject()) << label;
  } catch (const std::exception& error) {
    EXPECT_FALSE(std::string(error.what()).empty()) << label;
  }
}

TEST(HostileArchives, EndInAnErrorOrADocument) {
  for (const std::string& name : CaseNames(TestData("hostile"), ".abc")) {
    ExpectDocumentOrError(ReadFile(TestData("hostile/" + name + ".abc")), name);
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
      ExpectDocumentOrError(bytes, source + " cut at " + std::to_string(length));
    });
    test_support::ForEachByteEdit(original, kInvert, [&](const std::string& bytes, std::size_t at) {
      ExpectDocumentOrError(bytes, source + " flipped at " + std::to_string(at));
    });
  }
}

}  // namespace
}  // namespace abc_import
