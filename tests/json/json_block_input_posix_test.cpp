#include "json/json_block_input.h"

#include "platform/input_file.h"
#include "support/files.h"

#include <gtest/gtest.h>

namespace json {
namespace {

// A folder opens for reading here, and every read of it fails: the input ends at once and
// says so.
TEST(JsonBlockInput, FailedReadEndsTheInput) {
  test_support::TempDir dir;
  platform::NativeFile folder;
  ASSERT_FALSE(platform::OpenForReading(dir.path(), folder));
  JsonBlockInput input(folder, 100);
  EXPECT_TRUE(input.ReadFailed());
  EXPECT_EQ(input.Peek(), '\0');
  EXPECT_EQ(input.Take(), '\0');
  EXPECT_EQ(input.Tell(), 0u);
  input.SkipRest();
  EXPECT_TRUE(input.ReadFailed());
}

}  // namespace
}  // namespace json
