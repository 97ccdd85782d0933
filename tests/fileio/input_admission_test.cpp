/*
 * Checks input admission and reading where every platform behaves the same: which paths are
 * admitted, the size limit, and the bytes read back. AdmitInputFile gives an open file and its
 * size, and ReadAdmittedInput gives the bytes. Refusals surface as the messages of kMessages,
 * caught by AdmissionMessage or MessageOf, where "" means nothing was thrown.
 */
#include "fileio/input_admission_support.h"

#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fileio {
namespace {

using namespace input_admission_test;

TEST(AdmitInputFile, RegularFileIsOpenedAtItsStartInBinary) {
  TempDir dir;
  // The explicit length 5 keeps the NUL. CR LF and NUL only survive if the file is opened in
  // binary mode.
  WriteFile(dir / "in.json", std::string("a\r\n\0b", 5));
  const AdmittedFile admitted = AdmitInputFile(dir / "in.json", kMessages);
  EXPECT_EQ(admitted.size, 5u);
  std::string bytes(16, '#');
  std::size_t read = 0;
  // The 16-byte buffer exceeds the file, so one call from offset 0 must return all 5 bytes.
  EXPECT_FALSE(platform::ReadUpTo(admitted.file, bytes.data(), bytes.size(), read));
  bytes.resize(read);
  EXPECT_EQ(bytes, std::string("a\r\n\0b", 5));
}

TEST(AdmitInputFile, WhatIsNotARegularFileIsMissing) {
  TempDir dir;
  WriteFile(dir / "target", "{}");
  std::filesystem::create_directory(dir / "folder");
  // The cases are an absent file, an absent parent, a regular file used as a folder, a folder, and
  // the empty path. All of them count as missing.
  const std::filesystem::path cases[] = {
      dir / "absent", dir / "absent_folder" / "in.json",
      dir / "target" / "in.json",  // a file on the way
      dir / "folder", "",
  };
  for (const std::filesystem::path& path : cases) EXPECT_EQ(AdmissionMessage(path), "missing") << path;
}

TEST(AdmitInputFile, SizeLimitIsInclusive) {
  TempDir dir;
  WriteFile(dir / "limit", "");
  // Resizing creates a file of exactly the limit without writing data. The limit itself is
  // admitted; one byte more is refused with "missing" by both entry points.
  std::filesystem::resize_file(dir / "limit", kMaxInputFileBytes);  // sparse, nothing is read
  EXPECT_EQ(AdmissionMessage(dir / "limit"), "");
  std::filesystem::resize_file(dir / "limit", kMaxInputFileBytes + 1);
  EXPECT_EQ(AdmissionMessage(dir / "limit"), "missing");
  EXPECT_EQ(MessageOf([&] { (void)ReadAdmittedInput(dir / "limit", kMessages); }), "missing");
}

TEST(ReadAdmittedInput, HoldsTheBytes) {
  TempDir dir;
  const std::string content("{\"a\":1}\0tail\xff", 13);
  WriteFile(dir / "in.json", content);
  const InputBytes bytes = ReadAdmittedInput(dir / "in.json", kMessages);
  EXPECT_EQ(Text(bytes), content);

  WriteFile(dir / "empty.json", "");
  const InputBytes empty = ReadAdmittedInput(dir / "empty.json", kMessages);
  // An empty file is admitted and yields zero bytes, not an error.
  EXPECT_EQ(empty.size(), 0u);
}

TEST(ReadAdmittedInput, RefusesWhatAdmissionRefuses) {
  TempDir dir;
  EXPECT_EQ(MessageOf([&] { (void)ReadAdmittedInput(dir.path(), kMessages); }), "missing");
  EXPECT_EQ(MessageOf([&] { (void)ReadAdmittedInput(dir / "absent", kMessages); }), "missing");
}

}  // namespace
}  // namespace fileio
