// Damaged archives end the import with one error line or give a document: never a crash, a
// hang or an unbounded allocation.

#include "abc_import/import_groom.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using testing::AsBytes;
using testing::CaseNames;
using testing::ReadBytes;
using testing::TestData;

// Imports `bytes`; a failure must carry one non-empty line.
void ExpectDocumentOrOneLineError(const std::string& bytes, const std::string& label) {
  try {
    const rapidjson::Document document = ImportAlembicGroomFromBytes(AsBytes(bytes));
    EXPECT_TRUE(document.IsObject()) << label;
  } catch (const std::exception& error) {
    const std::string message = error.what();
    EXPECT_FALSE(message.empty()) << label;
    EXPECT_EQ(message.find('\n'), std::string::npos) << label << ": " << message;
  }
}

TEST(HostileArchives, EndInAnErrorOrADocument) {
  for (const std::string& name : CaseNames(TestData("hostile"), ".abc")) {
    ExpectDocumentOrOneLineError(ReadBytes(TestData("hostile/" + name + ".abc")), name);
  }
}

// Real archives cut short at every length, and with each byte inverted in turn.
TEST(HostileArchives, TruncatedAndByteFlippedCopiesOfRealArchives) {
  const std::vector<std::string> sources = {"export/minimal.abc", "export/worked_example.abc",
                                            "import/xform_nested.abc", "import/geomparam_indexed.abc",
                                            "import/instanced_curves.abc"};
  for (const std::string& source : sources) {
    const std::string original = ReadBytes(TestData(source));
    for (std::size_t length = 0; length < original.size(); ++length) {
      ExpectDocumentOrOneLineError(original.substr(0, length), source + " cut at " + std::to_string(length));
    }
    for (std::size_t at = 0; at < original.size(); ++at) {
      std::string flipped = original;
      flipped[at] = static_cast<char>(~flipped[at]);
      ExpectDocumentOrOneLineError(flipped, source + " flipped at " + std::to_string(at));
    }
  }
}

}  // namespace
}  // namespace abc_import
