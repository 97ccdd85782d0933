// Both hash functions against the values the reference library computed, and the stored hash
// chains of the worked examples rebuilt from their inputs.

#include "abc_writer_internal/murmur3.h"
#include "abc_writer_internal/spooky_hash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::byte>;

// Checks the project's Murmur3 and Spooky 128-bit hashes against hex digests computed by the
// reference library, comparing the lowercase hex text that Hex prints. Pattern gives a repeatable
// input of any length, used to cross each length boundary of both functions and to test
// incremental Murmur updates. FromHex, Text and Concat assemble the inputs of the stored hash
// chains. In those chains a sample's value bytes are hashed with Murmur3, and an array sample's
// dimensions are then combined with that digest through Spooky. A property's hash covers its name,
// metadata, header bytes, the time sampling and the sample digest, and compounds and objects hash
// their children's hashes in order, followed by their own names and metadata.
std::string Hex(const abc::Hash128& hash) {
  std::string text;
  char digits[3];
  for (std::uint8_t b : hash) {
    // Each byte becomes two lowercase digits; the three-char buffer leaves room for snprintf's
    // terminating zero.
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  // Reads two digits at a time, so a trailing odd digit is ignored and empty text gives no bytes;
  // std::stoi throws on a non-hex pair.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::byte>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

Bytes Pattern(std::size_t length) {
  Bytes bytes(length);
  // Byte i is (i * 7 + 3) mod 256, e.g. i = 37 gives 262 & 0xff = 6. Because 7 is odd, the
  // sequence repeats only every 256 bytes.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::byte>((i * 7 + 3) & 0xff);
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  // Parts are joined in list order, and the chains below depend on that order.
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(std::string_view text) {
  Bytes bytes;
  // No terminating zero is added, so names enter a hash without one, unlike the string sample
  // values, whose bytes end in 00.
  for (char c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

std::string Spooky(const Bytes& bytes) { return Hex(abc::SpookyHash128(bytes)); }
std::string Murmur(const Bytes& bytes) { return Hex(abc::Murmur3Hash128(bytes)); }

struct PatternVector {
  std::size_t length;
  const char* murmur;
  const char* spooky;
};

// Every length sits on one side of a boundary of one of the two functions. Lengths under 192
// take the spooky short path and so pin its final mix as well.
const PatternVector kPatternVectors[] = {
    {0, "00000000000000000000000000000000", "1909f56bfc062723c751e8b465ee728b"},
    {1, "593e6a30ddc66a72e4a8b5c52711714e", "30ff9c894cfa874ba576111a658bb681"},
    {3, "ce3db5f3caeb3f6e88b6ff75e383bbe5", "6219cb8c14d27057452fd88ab0ca0b13"},
    {8, "bdd332919a2aeea53a007e613a7f9e25", "fdc5a396e888fa931978ef9a765d69d5"},
    {15, "f4e4ad805e4b6aba6df2e8f78f5a0ee0", "e9fcf3a55725ff8055ed74303024919f"},
    {16, "a14e8f2fc599b0c448fe2ad91902677d", "edc4d07c4d236b99d7fa5d200f8f808a"},
    {17, "27b153fe394baed4e9db81663b450266", "b132455de0f7fde0fd796d0abc84ec7e"},
    {31, "fb3604f0dffe919dd0bf7e73ba51a87e", "0c2eb989d843ccb8c543cc0c398c3b83"},
    {32, "ff430608ddb8bd650a91f3a58a1bc3be", "f4400e6985990be1362d8493f14c5528"},
    {33, "1a2ff7c4d85767b1a6602d0756ee7191", "94b71aac8f356b1207bdec8cda71747d"},
    {95, "fdd7b21505a681f1d4bb1cb583e5fcb2", "9d394355f0c3040affcf0285fe0eb5bb"},
    {96, "edda1e1d21e081bbd26bfa776e69b60d", "121ab5e1c48e921f9545a889701a485a"},
    {97, "760dc726a6e9e2fb6236cd43782ed889", "3c330383aea20027d437099bf76de9c1"},
    {191, "91e3e16619f3e91f1604030f96e65dcd", "0400e72167558b5a43cb7a1aa68bbebf"},
    {192, "3d7b95f707df0e3fe5ec7e5bf42b7b69", "cfb9b3c11f23d54b76f4d66207440df7"},
    {193, "315f94265d5866ccdc3fc6c8d7a7ad2d", "c2b37456be9e8f89a21a94f0ba9f52e9"},
    {287, "b34ec61cbd1f7db2175af6c0ced90dd5", "ecb0bc9626b160ef7c9af940441c894b"},
    {288, "48b63fd51caa09b66c4b562f94e2206b", "fbae789466efa270605170aa052a8f33"},
    {300, "dd46df43cdceb24b9a059c6891ed7426", "a4b6dfcb2a2aed5f8c2a3e3dfa2d1411"},
};

TEST(HashTest, PatternVectorsMatchTheLibrary) {
  for (const PatternVector& vector : kPatternVectors) {
    // Each length is hashed by both functions; the Murmur3 value for length 0 is all zeros.
    SCOPED_TRACE(vector.length);
    const Bytes input = Pattern(vector.length);
    EXPECT_EQ(Murmur(input), vector.murmur);
    EXPECT_EQ(Spooky(input), vector.spooky);
  }
}

TEST(HashTest, IncrementalMurmurEqualsOneShotForEverySplit) {
  for (const PatternVector& vector : kPatternVectors) {
    const Bytes input = Pattern(vector.length);
    // first steps by 5 and second by 7 from first, and the third chunk takes the rest, so empty
    // chunks occur too. For length 0 only the split 0,0 runs, giving three empty updates. Final
    // must match the one-shot digest for every split.
    for (std::size_t first = 0; first <= input.size(); first += 5) {
      for (std::size_t second = first; second <= input.size(); second += 7) {
        abc::Murmur3Hasher hasher;
        const std::span<const std::byte> all(input);
        hasher.Update(all.subspan(0, first));
        hasher.Update(all.subspan(first, second - first));
        hasher.Update(all.subspan(second));
        ASSERT_EQ(Hex(hasher.Final()), vector.murmur) << vector.length << " split " << first << "," << second;
      }
    }
  }
}

TEST(HashTest, SampleDigestsMatchTheLibrary) {
  const struct {
    const char* values;
    const char* digest;
  } kDigests[] = {
      {"0000803f00000040", "776043fea00ace991936c6d4b4e81ebb"},  // float32 {1, 2}
      {"0700", "7d477547cf5395a35051d8ddf8ee3cf4"},              // int16 7
      {"0100", "2eda0f724f344d1b1e8bfee48a29e048"},              // int16 1
      {"01000000", "feca28aff5a3958840bee985ee7de4d3"},          // int32 1, uint8 x4 {1,0,0,0}
      {"02000000", "605b35e407e90cda15ad084365733fdd"},          // int32 2
      {"68656c6c6f00", "33b1866bbbd44a087b49409c7aea02d4"},      // "hello"
      {"610062630000", "288da936fb56f97b8a7fb3f0ca3010a6"},      // ["a", "bc", ""]
      {"680000", "081d0f27959476a46efa3095554e9870"},            // wstring L"hé", first U bytes
  };
  // Each digest is Murmur3 over the raw value bytes alone; on failure the input hex is printed.
  for (const auto& digest : kDigests) EXPECT_EQ(Murmur(FromHex(digest.values)), digest.digest) << digest.values;
}

// The time sampling part of a property's hash input: the default sampling.
const Bytes kDefaultSampling = FromHex("000000000000f03f" "01000000" "0000000000000000");
// Dimension prefixes of array samples, used below for the two points and the single vertex count.
const Bytes kOneElement = FromHex("0100000000000000");
const Bytes kTwoElements = FromHex("0200000000000000");

TEST(HashTest, ExampleAChainMatchesTheStoredHashes) {
  const Bytes i16_digest = FromHex("7d477547cf5395a35051d8ddf8ee3cf4");
  // A scalar property uses the Murmur3 sample digest directly, after the name and header bytes.
  const std::string i16 = Spooky(Concat({Text("i16"), FromHex("0401" "00"), kDefaultSampling, i16_digest}));
  EXPECT_EQ(i16, "a8d5ddfa36d9f7ffdfee317516b1ffcc");

  const Bytes f32_digest = FromHex("776043fea00ace991936c6d4b4e81ebb");
  // An array sample is first reduced to Spooky of its dimensions followed by its digest, and that
  // hash stands in the property input.
  const std::string f32_sample = Spooky(Concat({kTwoElements, f32_digest}));
  EXPECT_EQ(f32_sample, "2b1e7a1a91a241261b59e34cebc508d4");
  const std::string f32 = Spooky(Concat({Text("f32"), FromHex("0a01"), kDefaultSampling, FromHex(f32_sample)}));
  EXPECT_EQ(f32, "83c38f8fefce4d5d499c895cb34e7ff0");

  // A compound hashes its child property hashes in order; the node then appends its name after
  // that hash.
  const std::string node_properties = Spooky(Concat({FromHex(i16), FromHex(f32)}));
  EXPECT_EQ(node_properties, "26364236c7b6cd75df2435334bb9eaa9");
  const std::string node = Spooky(Concat({FromHex(node_properties), Text("node")}));
  EXPECT_EQ(node, "6338bead11a331be4d615e9ad5d96f27");
  // Spooky of no bytes equals the length-0 pattern vector.
  EXPECT_EQ(Spooky({}), "1909f56bfc062723c751e8b465ee728b");
  // The top of the chain is Spooky of the node hash alone, with no name added.
  EXPECT_EQ(Spooky(FromHex(node)), "19b933585a82306144d0e18292dd2a84");
}

TEST(HashTest, ExampleBChainMatchesTheStoredHashes) {
  // scalar adds one 00 byte after pod_extent and takes the Murmur3 digest as is. array omits that
  // byte and feeds Spooky(dims + digest), as in example A.
  const auto scalar = [](std::string_view name, std::string_view md, std::string_view pod_extent, const char* digest) {
    return Spooky(Concat({Text(name), Text(md), FromHex(pod_extent), FromHex("00"), kDefaultSampling, FromHex(digest)}));
  };
  const auto array = [](std::string_view name, std::string_view md, std::string_view pod_extent, const Bytes& dims,
                        const char* digest) {
    const Bytes sample = FromHex(Spooky(Concat({dims, FromHex(digest)})));
    return Spooky(Concat({Text(name), Text(md), FromHex(pod_extent), kDefaultSampling, sample}));
  };
  // The bounds and point digests do not appear in the table above; the counts, basis, major and
  // note digests do.
  const std::string bounds = scalar(".selfBnds", "interpretation=box", "0b06", "1c5c938ffe014a65b89198a2fbd972ef");
  EXPECT_EQ(bounds, "c6c0b66ae84b6f89717fb1fdfdf3a483");
  const std::string points =
      array("P", "geoScope=vtx;interpretation=point", "0a03", kTwoElements, "a0ab684d7eb64462905a3397d1ddc794");
  EXPECT_EQ(points, "ea90516242f7df4181a951e89fd920c9");
  const std::string counts = array("nVertices", "", "0601", kOneElement, "605b35e407e90cda15ad084365733fdd");
  EXPECT_EQ(counts, "131e8ba0afa46acd46c0d01a66fa0688");
  const std::string basis = scalar("curveBasisAndType", "", "0104", "feca28aff5a3958840bee985ee7de4d3");
  EXPECT_EQ(basis, "b3b605bf87540ea047e4390ddd9bb2df");
  // A compound with no properties hashes only its name.
  const std::string arb = Spooky(Text(".arbGeomParams"));
  EXPECT_EQ(arb, "d41d97426dd39cffd36f1b7a6bf41c5a");
  const std::string major = scalar("groom_version_major", "", "0401", "2eda0f724f344d1b1e8bfee48a29e048");
  EXPECT_EQ(major, "d5c53aee3992440067414d666d71887a");
  const std::string note = scalar("note", "", "0c01", "33b1866bbbd44a087b49409c7aea02d4");
  EXPECT_EQ(note, "c6fff1c043eb4c97087e3a032e790bc5");
  // User properties hash their two children in creation order, then the compound name.
  const std::string user = Spooky(Concat({FromHex(major), FromHex(note), Text(".userProperties")}));
  EXPECT_EQ(user, "17fbf438080550de7186bb5b300c7303");

  // ".geom" hashes its children in the order they were written, arbGeomParams before
  // userProperties because it was requested first, then its name and its metadata text.
  const std::string geom = Spooky(Concat({FromHex(bounds), FromHex(points), FromHex(counts), FromHex(basis), FromHex(arb),
                                          FromHex(user), Text(".geom"),
                                          Text("schema=AbcGeom_Curve_v2;schemaBaseType=AbcGeom_GeomBase_v1")}));
  EXPECT_EQ(geom, "08e2cd60ad41a43e07841554d143425d");
  const std::string object_properties = Spooky(FromHex(geom));
  EXPECT_EQ(object_properties, "0cc190d78040feaf99462c9c06bd42be");
  // The object hashes its properties hash, then its metadata, then its name, and the last step is
  // Spooky of that hash alone.
  const std::string object = Spooky(Concat(
      {FromHex(object_properties),
       Text("schema=AbcGeom_Curve_v2;schemaBaseType=AbcGeom_GeomBase_v1;schemaObjTitle=AbcGeom_Curve_v2:.geom"),
       Text("Example")}));
  EXPECT_EQ(Spooky(FromHex(object)), "7d79266e3e9d4bc570d58fda690727ed");
}

}  // namespace
