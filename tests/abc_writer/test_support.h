#pragma once
// Helpers shared by the writer tests: reference files, byte views and the one text that may
// differ from the reference (the version text in the archive metadata).

#include "abc_writer/archive_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace writer_test {

// Blanks the 42 bytes of the "_ai_AlembicVersion" value.
inline std::string MaskVersion(std::string archive) {
  const std::string key = "_ai_AlembicVersion=";
  const std::size_t at = archive.find(key);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos && at + key.size() + 42 <= archive.size()) archive.replace(at + key.size(), 42, 42, '#');
  return archive;
}

// Expects `written` to be the test data file `reference`; a failure names the first
// differing offset instead of printing two binary strings.
inline void ExpectSameArchive(const std::string& written, const std::string& reference) {
  const std::string a = MaskVersion(written);
  const std::string b = MaskVersion(test_support::ReadFile(test_support::TestData(reference)));
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size() << ", first difference at offset 0x" << std::hex
                      << at;
}

template <typename T>
std::span<const std::byte> Bytes(const std::vector<T>& values) {
  return std::as_bytes(std::span(values));
}

template <typename T>
std::span<const std::byte> Bytes(const T& value) {
  return std::as_bytes(std::span(&value, 1));
}


inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

}  // namespace writer_test

namespace writer_test {

inline std::uint64_t U64At(const std::string& bytes, std::size_t at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}

constexpr std::uint64_t kDataFlag = 0x8000000000000000ULL;

// The children of the group that `ref` points at (none for the empty group).
inline std::vector<std::uint64_t> Group(const std::string& file, std::uint64_t ref) {
  EXPECT_EQ(ref & kDataFlag, 0u) << "not a group";
  std::vector<std::uint64_t> children;
  if (ref == 0) return children;
  const std::uint64_t count = U64At(file, ref);
  for (std::uint64_t i = 0; i < count; ++i) children.push_back(U64At(file, ref + 8 + 8 * i));
  return children;
}

// The payload of the data block that `ref` points at (empty for the empty data reference).
inline std::string Data(const std::string& file, std::uint64_t ref) {
  EXPECT_NE(ref & kDataFlag, 0u) << "not data";
  const std::uint64_t offset = ref & ~kDataFlag;
  if (offset == 0) return {};
  return file.substr(offset + 8, U64At(file, offset));
}

// Root group children: versions, top object, archive metadata, time samplings, metadata table.
inline std::vector<std::uint64_t> Root(const std::string& file) { return Group(file, U64At(file, 8)); }

// The info word of the property header named `name` with hint 0, md index < 255, 1 sample.
inline std::uint32_t InfoOf(const std::string& file, const std::string& name, std::uint8_t samples = 1) {
  const std::string tail = std::string(1, static_cast<char>(samples)) + static_cast<char>(name.size()) + name;
  const std::size_t at = file.find(tail);
  EXPECT_NE(at, std::string::npos) << name;
  return at == std::string::npos || at < 4 ? 0 : U32At(file, at - 4);
}

}  // namespace writer_test
