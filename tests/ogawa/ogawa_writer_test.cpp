// The Ogawa container as written: header, block layouts, empty children, offsets inside a
// stream that already holds bytes, the close patches, and streams that refuse to be written.

#include "ogawa/ogawa_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using ogawa::ChildRef;

// Views the characters of `text` as bytes without copying.
std::span<const std::byte> Bytes(std::string_view text) { return std::as_bytes(std::span(text)); }

// Little-endian: byte i holds bits 8i to 8i+7, so 25 becomes 0x19 followed by seven zero bytes.
std::string U64(std::uint64_t value) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// Eight bytes of magic and flags with the sixth byte still zero, then a zero root offset: 16 bytes
// in all, so the first block starts at offset 16.
const std::string kOpenHeader = std::string("Ogawa\0\0\1", 8) + U64(0);

TEST(OgawaWriterTest, HeaderIsWrittenOpenAtCreation) {
  std::ostringstream out;
  ogawa::OgawaWriter writer(out);
  EXPECT_EQ(out.str(), kOpenHeader);
}

TEST(OgawaWriterTest, BlocksFollowEachOtherWithSizesAndReferences) {
  std::ostringstream out;
  ogawa::OgawaWriter writer(out);
  const ChildRef data = writer.WriteData({Bytes("ab"), Bytes("cde")});
  const ChildRef streamed = writer.BeginData(3);
  writer.AppendData(Bytes("x"));
  writer.AppendData(Bytes("yz"));
  const std::vector<ChildRef> children = {data, streamed, ogawa::kEmptyGroup};
  const ChildRef group = writer.WriteGroup(children);

  // The data block sits at 16 and spans 8 size bytes plus 5, so the streamed one starts at 29;
  // that one spans 8 plus 3, putting the group at 40. Data references carry kDataBit, group
  // references do not.
  EXPECT_EQ(data, ogawa::kDataBit | 16);
  EXPECT_EQ(streamed, ogawa::kDataBit | 29);
  EXPECT_EQ(group, 40u);
  // A group is its child count followed by each child reference; the empty group is written as
  // reference 0 and takes no space of its own.
  EXPECT_EQ(out.str(), kOpenHeader + U64(5) + "abcde" + U64(3) + "xyz" + U64(3) + U64(data) + U64(streamed) + U64(0));
}

TEST(OgawaWriterTest, EmptyBlocksAreReferencesWithNothingOnDisk) {
  std::ostringstream out;
  ogawa::OgawaWriter writer(out);
  // Data with zero total bytes, however many pieces it has, and an empty group come back as fixed
  // references and write nothing.
  EXPECT_EQ(writer.WriteData({}), ogawa::kEmptyData);
  EXPECT_EQ(writer.WriteData({Bytes(""), Bytes("")}), ogawa::kEmptyData);
  EXPECT_EQ(writer.BeginData(0), ogawa::kEmptyData);
  EXPECT_EQ(writer.WriteGroup({}), ogawa::kEmptyGroup);
  EXPECT_EQ(out.str(), kOpenHeader);
}

TEST(OgawaWriterTest, CloseFreezesAndPointsAtTheRootRelativeToTheStartPosition) {
  std::ostringstream out;
  // Ten bytes are already in the stream: offsets stay relative to where the writer began, so the
  // root is 16 + 9 = 25, not 35.
  out << "0123456789";
  {
    ogawa::OgawaWriter writer(out);
    const ChildRef data = writer.WriteData({Bytes("v")});
    const std::vector<ChildRef> children = {data};
    const ChildRef root = writer.WriteGroup(children);
    writer.Close(root);
    EXPECT_EQ(root, 25u);
  }
  EXPECT_TRUE(out.good());
  // The put position ends just past the sixth header byte, which Close turns from zero to 0xff
  // besides patching the root offset.
  EXPECT_EQ(out.tellp(), std::streampos(10 + 6));
  const std::string expected = std::string("0123456789") + std::string("Ogawa\xff\0\1", 8) + U64(25) + U64(1) + "v" +
                               U64(1) + U64(ogawa::kDataBit | 16);
  EXPECT_EQ(out.str(), expected);
}

TEST(OgawaWriterTest, StreamedBlockMustBeCompletedExactly) {
  std::ostringstream out;
  ogawa::OgawaWriter writer(out);
  (void)writer.BeginData(2);
  EXPECT_THROW(writer.AppendData(Bytes("abc")), std::runtime_error);
  EXPECT_THROW((void)writer.WriteData({Bytes("a")}), std::runtime_error);
  EXPECT_THROW((void)writer.WriteGroup({}), std::runtime_error);
  EXPECT_THROW(writer.Close(0), std::runtime_error);
  writer.AppendData(Bytes("ab"));
  EXPECT_NO_THROW((void)writer.WriteData({Bytes("a")}));
}

// A stream buffer that refuses every byte, like a full disk; `seekable` decides whether it
// reports positions.
class RefusingBuffer : public std::streambuf {
 public:
  explicit RefusingBuffer(bool seekable) : seekable_(seekable) {}

 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  // Reporting position 0 lets position queries succeed while every write is refused.
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return seekable_ ? 0 : -1; }
  pos_type seekpos(pos_type, std::ios::openmode) override { return seekable_ ? 0 : -1; }

 private:
  bool seekable_;
};

// Records the bytes but cannot seek, like a pipe.
class UnseekableBuffer : public std::stringbuf {
 protected:
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return -1; }
  pos_type seekpos(pos_type, std::ios::openmode) override { return -1; }
};

void WriteSmallArchive(std::ostream& out) {
  ogawa::OgawaWriter writer(out);
  const std::vector<ChildRef> children = {writer.WriteData({Bytes("payload")})};
  writer.Close(writer.WriteGroup(children));
}

TEST(OgawaWriterTest, FailingStreamEndsFailedWithoutThrowing) {
  for (bool seekable : {true, false}) {
    RefusingBuffer buffer(seekable);
    std::ostream out(&buffer);
    EXPECT_NO_THROW(WriteSmallArchive(out)) << seekable;
    EXPECT_TRUE(out.fail()) << seekable;
    // The writer leaves the exception mask clear, so failure shows only as the stream's fail
    // state.
    EXPECT_EQ(out.exceptions(), std::ios::goodbit);
  }
}

TEST(OgawaWriterTest, UnseekableStreamIsReportedAsFailedAtClose) {
  UnseekableBuffer buffer;
  std::ostream out(&buffer);
  EXPECT_NO_THROW(WriteSmallArchive(out));
  EXPECT_TRUE(out.fail());
}

}  // namespace
