#include "fileio/input_admission.h"

#include "fileio/input_file_buffer.h"

#include "app/test_support.h"

#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fileio {
namespace {

using test_support::MessageOf;
using test_support::TempDir;
using test_support::WriteFile;

const InputMessages kMessages{"missing", "cannot open"};


std::string AdmissionMessage(const std::filesystem::path& path) {
  return MessageOf([&] { AdmitInputFile(path, kMessages); });
}

TEST(AdmitInputFile, RegularFileIsOpenedAtItsStartInBinary) {
  TempDir dir;
  WriteFile(dir / "in.json", std::string("a\r\n\0b", 5));
  const AdmittedFile admitted = AdmitInputFile(dir / "in.json", kMessages);
  EXPECT_EQ(admitted.size, 5u);
  InputFileBuffer buffer(admitted.file);
  std::istream stream(&buffer);
  const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, std::string("a\r\n\0b", 5));
}

TEST(AdmitInputFile, WhatIsNotARegularFileIsMissing) {
  TempDir dir;
  WriteFile(dir / "target", "{}");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "absent", dir / "dangling");
  std::filesystem::create_symlink(dir / "folder", dir / "link_to_folder");
  struct Case {
    std::filesystem::path path;
    const char* message;
  };
  const Case cases[] = {
      {dir / "absent", "missing"},
      {dir / "absent_folder" / "in.json", "missing"},
      {dir / "target" / "in.json", "missing"},  // a file on the way
      {dir / "folder", "missing"},
      {dir / "dangling", "missing"},
      {dir / "link_to_folder", "missing"},
      {"", "missing"},
      {"/dev/null", "missing"},
  };
  for (const Case& c : cases) EXPECT_EQ(AdmissionMessage(c.path), c.message) << c.path;
}

TEST(AdmitInputFile, LinkToARegularFileIsAdmitted) {
  TempDir dir;
  WriteFile(dir / "target", "{}");
  std::filesystem::create_symlink(dir / "target", dir / "link");
  EXPECT_EQ(AdmissionMessage(dir / "link"), "");
  EXPECT_EQ(ReadAdmittedInput(dir / "link", kMessages).View(), "{}");
}

TEST(AdmitInputFile, SizeLimitIsInclusive) {
  TempDir dir;
  WriteFile(dir / "limit", "");
  std::filesystem::resize_file(dir / "limit", kMaxInputFileBytes);  // sparse, nothing is read
  EXPECT_EQ(AdmissionMessage(dir / "limit"), "");
  std::filesystem::resize_file(dir / "limit", kMaxInputFileBytes + 1);
  EXPECT_EQ(AdmissionMessage(dir / "limit"), "missing");
  EXPECT_EQ(MessageOf([&] { ReadAdmittedInput(dir / "limit", kMessages); }), "missing");
}

TEST(AdmitInputFile, UnreadableFileCannotBeOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: file permissions do not stop reading";
  TempDir dir;
  WriteFile(dir / "secret", "{}");
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::none);
  EXPECT_EQ(AdmissionMessage(dir / "secret"), "cannot open");
}

// Failures other than "no object there" are file-system errors naming the path.
TEST(AdmitInputFile, FailedStatusQueryIsAFileSystemError) {
  TempDir dir;
  std::filesystem::create_symlink("loop_b", dir / "loop_a");
  std::filesystem::create_symlink("loop_a", dir / "loop_b");
  const std::filesystem::path loop = dir / "loop_a";
  EXPECT_EQ(AdmissionMessage(loop), "status: Too many levels of symbolic links: \"" + loop.string() + "\"");
  const std::filesystem::path long_name = dir / std::string(300, 'n');
  EXPECT_EQ(AdmissionMessage(long_name), "status: File name too long: \"" + long_name.string() + "\"");
}

TEST(ReadAdmittedInput, HoldsTheBytesThenOneNul) {
  TempDir dir;
  const std::string content("{\"a\":1}\0tail\xff", 13);
  WriteFile(dir / "in.json", content);
  const InputBytes bytes = ReadAdmittedInput(dir / "in.json", kMessages);
  EXPECT_EQ(bytes.View(), content);
  EXPECT_EQ(bytes.data()[bytes.size()], '\0');

  WriteFile(dir / "empty.json", "");
  const InputBytes empty = ReadAdmittedInput(dir / "empty.json", kMessages);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(*empty.data(), '\0');
}

TEST(ReadAdmittedInput, RefusesWhatAdmissionRefuses) {
  TempDir dir;
  EXPECT_EQ(MessageOf([&] { ReadAdmittedInput(dir.path(), kMessages); }), "missing");
  EXPECT_EQ(MessageOf([&] { ReadAdmittedInput(dir / "absent", kMessages); }), "missing");
}

}  // namespace
}  // namespace fileio
