// `read`'s input admission: the messages of an input that cannot be read as an archive.

#include "conversion/read_groom.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace conversion {
namespace {

TEST(ReadGroom, MissingOrUnreadableInputsHaveTheirMessages) {
  const test_support::TempDir scratch;
  struct AdmissionCase {
    std::filesystem::path path;
    const char* message;
  };
  const std::vector<AdmissionCase> cases = {
      {scratch.path() / "absent.abc", "Missing Alembic or file exceeds 1 GiB"},
      {scratch.path(), "Missing Alembic or file exceeds 1 GiB"},
  };
  for (const AdmissionCase& admission : cases) {
    SCOPED_TRACE(admission.path.string());
    try {
      (void)ReadGroom(admission.path);
      ADD_FAILURE() << "imported";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), admission.message);
    }
  }
}

}  // namespace
}  // namespace conversion
