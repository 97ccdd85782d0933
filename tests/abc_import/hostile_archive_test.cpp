// Damaged archives end the import with one of its errors or give a groom: never a crash, a
// hang, an unbounded allocation or an error of another kind.

#include "abc_import/import_groom.h"

#include "support/damaged_copies.h"
#include "json_test_util.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace abc_import {
namespace {

using import_test::AsBytes;
using import_test::MemberText;
using test_support::CaseNames;
using test_support::ReadFile;
using test_support::TestData;

// The messages an import of damaged bytes may end with. Those ending in ": " are followed by
// a name from the archive (which may hold a line break; the error line escapes it, and the
// driver's tests check that).
constexpr std::string_view kImportMessages[] = {
    "Input is not a complete Alembic Ogawa archive",
    "Damaged Alembic archive",
    "Ogawa data block is incomplete",
    "Ogawa data block is larger than announced",
    "Unsupported Alembic file version",
    "Unsupported Alembic library version",
    "Alembic hierarchy is too deep",
    "Alembic archive exceeds the reading work limit",
    "Alembic contains no curves",
    "Animated groom caches are outside this static interchange",
    "Only nonperiodic linear strand curves are supported",
    "Missing Alembic positions/counts",
    "Too many groom points",
    "Unknown width scope",
    "Invalid embedded Miravel metadata",
    "Invalid generated-property metadata",
    "Invalid generated-property name",
    "Shadowed metadata belongs to a single bridge curve node",
    "Invalid shadowed attribute metadata",
    "Invalid shadowed attribute domain",
    "Shadowed metadata conflicts with native curve attributes",
    "Curve nodes have inconsistent attributes; export a consistent groom schema",
    "Curve nodes have mismatched attribute names",
    "Curve nodes have different constant attributes; use uniform strand attributes",
    "Missing Alembic property: ",
    "Alembic property type does not match: ",
    "Alembic property has no samples: ",
    "Unsupported groom attribute type: ",
    "Unsupported attribute scope: ",
    "Attribute array extent mismatch: ",
    "Unsupported groom user property: ",
    "Unsupported groom user property extent: ",
};

bool IsImportMessage(std::string_view message) {
  return std::any_of(std::begin(kImportMessages), std::end(kImportMessages), [&](std::string_view known) {
    return known.ends_with(": ") ? message.starts_with(known) : message == known;
  });
}

// The rows of the root member `name` when it is a column.
std::string Rows(const groom::Groom& groom, std::string_view name) {
  const groom::Value* value = groom::FindMember(groom.members, name);
  const auto* column = value == nullptr ? nullptr : std::get_if<groom::Column>(&value->data);
  return column == nullptr ? "not a column" : std::to_string(groom::RowCount(*column));
}

// Imports `bytes`: either a whole groom, whose declared counts are those of its positions and
// counts, or a std::runtime_error with one of the import's messages.
void ExpectGroomOrImportError(const std::string& bytes, const std::string& label) {
  try {
    const groom::Groom groom = ImportAlembicGroomFromBytes(AsBytes(bytes));
    EXPECT_EQ(MemberText(groom, "point_count"), Rows(groom, "positions")) << label;
    EXPECT_EQ(MemberText(groom, "strand_count"), Rows(groom, "counts")) << label;
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(IsImportMessage(error.what())) << label << ": " << error.what();
  } catch (const std::exception& error) {
    ADD_FAILURE() << label << ": not a runtime error: " << error.what();
  }
}

TEST(HostileArchives, EndInAnImportErrorOrAGroom) {
  for (const std::string& name : CaseNames(TestData("hostile"), ".abc")) {
    ExpectGroomOrImportError(ReadFile(TestData("hostile/" + name + ".abc")), name);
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
      ExpectGroomOrImportError(bytes, source + " cut at " + std::to_string(length));
    });
    test_support::ForEachByteEdit(original, kInvert, [&](const std::string& bytes, std::size_t at) {
      ExpectGroomOrImportError(bytes, source + " flipped at " + std::to_string(at));
    });
  }
}

}  // namespace
}  // namespace abc_import
