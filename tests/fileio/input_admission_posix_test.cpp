// Input admission where it rests on POSIX features: symbolic links, devices, file
// permissions and the system's own error texts.

#include "fileio/input_admission_support.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace fileio {
namespace {

using namespace input_admission_test;

// A dangling link, a link to a folder and a device all yield the first message of kMessages, so
// admission follows links and accepts only regular files.
TEST(AdmitInputFile, LinksToNoRegularFileAndDevicesAreMissing) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  std::filesystem::create_symlink(dir / "folder", dir / "link_to_folder");
  const std::filesystem::path cases[] = {dir / "dangling", dir / "link_to_folder", "/dev/null"};
  for (const std::filesystem::path& path : cases) EXPECT_EQ(AdmissionMessage(path), "missing") << path;
}

TEST(AdmitInputFile, LinkToARegularFileIsAdmitted) {
  TempDir dir;
  WriteFile(dir / "target", "{}");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  // An empty message means nothing was thrown; reading through the link then yields the target's
  // bytes.
  EXPECT_EQ(AdmissionMessage(dir / "link"), "");
  EXPECT_EQ(Text(ReadAdmittedInput(dir / "link", kMessages)), "{}");
}

TEST(AdmitInputFile, UnreadableFileCannotBeOpened) {
  // The effective user root ignores permission bits, so the open would succeed and the expected
  // refusal could not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: file permissions do not stop reading";
  TempDir dir;
  WriteFile(dir / "secret", "{}");
  // With every permission bit removed, the status query still succeeds but the open fails, giving
  // the second message rather than "missing".
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::none);
  EXPECT_EQ(AdmissionMessage(dir / "secret"), "cannot open");
}

// Failures other than "no object there" are file-system errors naming the path.
TEST(AdmitInputFile, FailedStatusQueryIsAFileSystemError) {
  TempDir dir;
  // Two links naming each other make resolution loop, so the status query itself fails. The
  // message has the form "operation: system text: quoted path".
  std::filesystem::create_symlink("loop_b", dir / "loop_a");
  std::filesystem::create_symlink("loop_a", dir / "loop_b");
  const std::filesystem::path loop = dir / "loop_a";
  EXPECT_EQ(AdmissionMessage(loop), "status: Too many levels of symbolic links: \"" + loop.string() + "\"");
  // A single name component this long is refused by the system before any lookup.
  const std::filesystem::path long_name = dir / std::string(300, 'n');
  EXPECT_EQ(AdmissionMessage(long_name), "status: File name too long: \"" + long_name.string() + "\"");
}

}  // namespace
}  // namespace fileio
