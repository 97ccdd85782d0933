// Input admission where it rests on Windows features: another program holding the file
// without sharing, devices reached through reserved names, and names the system refuses.

#include "fileio/input_admission_support.h"

#include <gtest/gtest.h>

#include <string>

namespace fileio {
namespace {

using namespace input_admission_test;

TEST(AdmitInputFile, FileHeldWithoutSharingCannotBeOpened) {
  TempDir dir;
  WriteFile(dir / "held.json", "{}");
  {
    const test_support::HeldWithoutSharing held(dir / "held.json");
    EXPECT_EQ(AdmissionMessage(dir / "held.json"), "cannot open");
  }
  EXPECT_EQ(AdmissionMessage(dir / "held.json"), "");
}

TEST(AdmitInputFile, DeviceIsMissing) {
  TempDir dir;
  EXPECT_EQ(AdmissionMessage(dir / "NUL"), "missing");
}

// A name with a character the system refuses cannot be examined: a file-system error that
// names the path.
TEST(AdmitInputFile, RefusedNameIsAFileSystemError) {
  TempDir dir;
  for (const char* name : {"a?b.json", "a*b.json", "a<b.json", "a|b.json"}) {
    const std::string message = AdmissionMessage(dir / name);
    EXPECT_TRUE(message.starts_with("status: ")) << message;
    EXPECT_TRUE(message.ends_with(": \"" + test_support::Utf8(dir / name) + "\"")) << message;
  }
}

}  // namespace
}  // namespace fileio
