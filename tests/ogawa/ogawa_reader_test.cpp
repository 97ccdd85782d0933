// The container reader: header acceptance, and the bounds of every group and data block.

#include "ogawa/ogawa_reader.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ogawa::File;
using ogawa::kDataBit;

// memcpy is skipped for empty text, where the vector's data pointer may be null.
std::vector<std::byte> ToBytes(const std::string& text) {
  std::vector<std::byte> bytes(text.size());
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

std::string Le64(std::uint64_t value) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &value, 8);
  return out;
}

// Sixteen bytes: the magic "Ogawa", the frozen byte 0xff, a two-byte version 1 (the cases read
// "\x01\x00" as 256), then root reference 0, which names an empty group.
const std::string kHeader = std::string("Ogawa\xff\x00\x01", 8) + Le64(0);

// Builds a File from `bytes`, then reads the group and/or data at the given references. It returns
// the message of whatever was thrown, and the valid cases expect an empty string when nothing was.
std::string ErrorOf(const std::vector<std::byte>& bytes, std::optional<std::uint64_t> group_ref,
                    std::optional<std::uint64_t> data_ref) {
  return test_support::MessageOf([&] {
    const File file(bytes);
    if (group_ref) (void)file.ReadGroup(*group_ref);
    if (data_ref) (void)file.ReadData(*data_ref);
  });
}

// Every header flaw (too short, wrong magic, a frozen byte other than 0xff, a version other than
// 1) fails construction with the same not-an-archive message.
TEST(OgawaReader, HeaderAcceptance) {
  const std::string not_ogawa(ogawa::kNotOgawaArchive);
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"valid", kHeader, ""},
      {"too short", kHeader.substr(0, 15), not_ogawa},
      {"empty", "", not_ogawa},
      {"bad magic", "Ogawb" + kHeader.substr(5), not_ogawa},
      {"not frozen", std::string("Ogawa\x00\x00\x01", 8) + Le64(0), not_ogawa},
      {"frozen byte 0xfe", std::string("Ogawa\xfe\x00\x01", 8) + Le64(0), not_ogawa},
      {"version 2", std::string("Ogawa\xff\x00\x02", 8) + Le64(0), not_ogawa},
      {"version 256", std::string("Ogawa\xff\x01\x00", 8) + Le64(0), not_ogawa},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(ToBytes(c.bytes), std::nullopt, std::nullopt), c.error) << c.what;
}

TEST(OgawaReader, GroupBounds) {
  const std::string damaged(ogawa::kDamagedArchive);
  // A group of two children at 16, then a data block of 3 bytes at 40: 51 bytes.
  const std::string file = kHeader + Le64(2) + Le64(40 | kDataBit) + Le64(0) + Le64(3) + "abc";
  const auto bytes = ToBytes(file);
  struct Case {
    const char* what;
    std::uint64_t ref;
    std::string error;
  };
  // Ref 40 reads the data block's size field, 3, as a child count; three 8-byte children from byte
  // 48 would run past the 51 bytes. Ref 0 names the empty group, and any reference carrying
  // kDataBit is refused as a group.
  const Case cases[] = {
      {"valid", 16, ""},
      {"empty group", 0, ""},
      {"inside the header", 8, damaged},
      {"offset 15", 15, damaged},
      {"count runs past the end", 40, damaged},
      {"last 8 bytes", bytes.size() - 8, damaged},
      {"past the end", bytes.size(), damaged},
      {"huge offset", 0x7fffffffffffffffull, damaged},
      {"data reference", 16 | kDataBit, damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(bytes, c.ref, std::nullopt), c.error) << c.what;

  // Child references come back exactly as stored, kDataBit included. Child 1 is reference 0, the
  // empty group.
  const File reader(bytes);
  const ogawa::Group group = reader.ReadGroup(16);
  ASSERT_EQ(group.NumChildren(), 2u);
  EXPECT_TRUE(group.IsDataChild(0));
  EXPECT_EQ(group.ChildRef(0), 40 | kDataBit);
  EXPECT_FALSE(group.IsDataChild(1));
  EXPECT_EQ(reader.ReadGroup(0).NumChildren(), 0u);
}

// A stored count of zero gives the same empty group that reference 0 does.
TEST(OgawaReader, StoredCountZeroReadsAsEmpty) {
  const auto bytes = ToBytes(kHeader + Le64(0));
  EXPECT_EQ(File(bytes).ReadGroup(16).NumChildren(), 0u);
}

TEST(OgawaReader, DataBounds) {
  const std::string damaged(ogawa::kDamagedArchive);
  // The bytes are the header, size 3 at 16, "abc" at 24, a size of 2^40 at 27 and "x" at 35, for
  // 36 bytes in all.
  const auto bytes = ToBytes(kHeader + Le64(3) + "abc" + Le64(std::uint64_t{1} << 40) + "x");
  struct Case {
    const char* what;
    std::uint64_t ref;
    std::string error;
  };
  // Ref 27's size runs far past the end. At ref 32 the 8-byte size field itself would end at 40,
  // past 36. kDataBit with offset 0 gives empty data.
  const Case cases[] = {
      {"valid", 16 | kDataBit, ""},
      {"empty data", kDataBit, ""},
      {"inside the header", 9 | kDataBit, damaged},
      {"size past the end", 27 | kDataBit, damaged},
      {"size field past the end", (bytes.size() - 4) | kDataBit, damaged},
      {"huge offset", 0xffffffffffffffffull, damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(bytes, std::nullopt, c.ref), c.error) << c.what;

  const File reader(bytes);
  const auto payload = reader.ReadData(16 | kDataBit);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()), payload.size()), "abc");
  EXPECT_TRUE(reader.ReadData(kDataBit).empty());
}

// The header's root reference is checked like any group reference: one past the end, or one
// carrying kDataBit, makes Root throw.
TEST(OgawaReader, RootReferenceIsChecked) {
  const auto root_past_end = ToBytes(std::string("Ogawa\xff\x00\x01", 8) + Le64(64));
  EXPECT_THROW((void)File(root_past_end).Root(), std::runtime_error);
  const auto root_is_data = ToBytes(std::string("Ogawa\xff\x00\x01", 8) + Le64(16 | kDataBit) + Le64(0));
  EXPECT_THROW((void)File(root_is_data).Root(), std::runtime_error);
  EXPECT_EQ(File(ToBytes(kHeader)).Root().NumChildren(), 0u);
}

}  // namespace
