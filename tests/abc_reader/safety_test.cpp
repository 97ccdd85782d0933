// Crafted archives for the structural defences of the reader: cycles, instances that point
// at themselves or their ancestors, shared groups that would multiply the work, deep
// nesting, and samples whose sizes, dimensions or terminators disagree.

#include "abc_reader/archive_reader.h"
#include "abc_reader/reader_errors.h"

#include "abc_reader/raw_archive.h"
#include "abc_reader/test_support.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using abc::ArchiveReader;
using abc::DataType;
using abc::Pod;
using abc::PropertyType;
using namespace reader_test;
using test_support::MessageOf;

// Opens the archive and walks it whole, then returns the text of whatever the two steps throw. The
// tests treat an empty result as a walk that finished, so each case can compare a single string
// against either "" or one of the reader's error texts.
std::string WalkError(const std::vector<std::byte>& file) {
  return MessageOf([&] {
    const ArchiveReader archive(file);
    WalkEverything(archive);
  });
}

// Held as a std::string so that EXPECT_EQ compares text rather than pointers, and so that the
// conditional expressions below, which pair it with "", convert to one type.
const std::string kDamaged(abc::kDamagedArchive);

// Every target except the unrelated object lies on c's own path from top. Only kUnrelated leaves
// the hierarchy acyclic, with the unrelated object reached once, through c.
TEST(ReaderSafety, ObjectCyclesAreRefused) {
  // top → a → b → c, and c gets one more child: a group on its own path, or not.
  enum Target { kSelf, kParent, kGrandparent, kTop, kUnrelated };
  for (const Target target : {kSelf, kParent, kGrandparent, kTop, kUnrelated}) {
    RawArchive raw;
    // The object is built but never listed in top. Its only way in is the child slot that SetChild
    // later patches into c.
    const std::uint64_t unrelated = Object(raw, 0, {});
    // The child reference 0 is a placeholder. In an object group, index 0 is the properties
    // reference, so this child sits at index 1, which is the slot SetChild overwrites.
    const std::uint64_t c = Object(raw, 0, {{"back", "", 0}});
    const std::uint64_t b = Object(raw, 0, {{"c", "", c}});
    const std::uint64_t a = Object(raw, 0, {{"b", "", b}});
    const std::uint64_t top = Object(raw, 0, {{"a", "", a}});
    const std::uint64_t refs[] = {c, b, a, top, unrelated};
    // The enum order matches the order of refs: kSelf picks c, kParent picks b, and so on up to
    // kUnrelated picking unrelated.
    raw.SetChild(c, 1, refs[target]);
    EXPECT_EQ(WalkError(raw.Finish(top)), target == kUnrelated ? "" : kDamaged) << target;
  }
}

// The child's single child slot is patched to the child's own group, so the cycle has length one.
TEST(ReaderSafety, GroupPointingToItselfIsRefused) {
  RawArchive raw;
  const std::uint64_t child = Object(raw, 0, {{"x", "", 0}});
  raw.SetChild(child, 1, child);
  const std::uint64_t top = Object(raw, 0, {{"child", "", child}});
  EXPECT_EQ(WalkError(raw.Finish(top)), kDamaged);
}

// The cycle runs through property compounds rather than objects. In a compound group, index 0
// holds the first property's group, so patching it makes inner's "leaf" property point back at
// outer.
TEST(ReaderSafety, CompoundCyclesAreRefused) {
  RawArchive raw;
  const std::uint64_t inner = Compound(raw, {{"leaf", PropertyType::Compound, {}, "", 0}});
  const std::uint64_t outer = Compound(raw, {{"inner", PropertyType::Compound, {}, "", inner}});
  raw.SetChild(inner, 0, outer);
  const std::uint64_t object = Object(raw, outer, {});
  const std::uint64_t top = Object(raw, 0, {{"o", "", object}});
  EXPECT_EQ(WalkError(raw.Finish(top)), kDamaged);
}

// Sixty-two small groups describe 2^60 paths to the bottom object. Visiting each path would never
// end, so the walk must run out of its work budget and throw the work-limit error instead.
TEST(ReaderSafety, SharedGroupsCannotMultiplyTheWork) {
  // Each level holds two children that are the same group: 2^60 paths in a few KiB.
  RawArchive raw;
  std::uint64_t level = Object(raw, 0, {});
  for (int i = 0; i < 60; ++i) level = Object(raw, 0, {{"l", "", level}, {"r", "", level}});
  const std::uint64_t top = Object(raw, 0, {{"root", "", level}});
  EXPECT_EQ(WalkError(raw.Finish(top)), std::string(abc::kWorkLimitExceeded));
}

// A chain of 1100 single-child objects under root must be refused as too deep. A chain of 900 must
// read without error. The depth limit therefore lies between these two lengths.
TEST(ReaderSafety, NestingDepthIsBounded) {
  RawArchive raw;
  std::uint64_t level = Object(raw, 0, {});
  for (int i = 0; i < 1100; ++i) level = Object(raw, 0, {{"n", "", level}});
  const std::uint64_t top = Object(raw, 0, {{"root", "", level}});
  EXPECT_EQ(WalkError(raw.Finish(top)), std::string(abc::kHierarchyTooDeep));

  RawArchive shallow;
  level = Object(shallow, 0, {});
  for (int i = 0; i < 900; ++i) level = Object(shallow, 0, {{"n", "", level}});
  EXPECT_EQ(WalkError(shallow.Finish(Object(shallow, 0, {{"root", "", level}}))), "");
}

// top → a → [plain, inst (instance of `path`)], top → b.
std::vector<std::byte> InstanceArchive(const std::string& path, bool with_source = true) {
  // b is built first and gets "k=v" in top's child header, so an instance that resolves to b can
  // be recognised by that metadata.
  RawArchive raw;
  const std::uint64_t b = Object(raw, 0, {});
  // Without a source, inst gets no properties group, so it is marked isInstance in a's header but
  // names nothing.
  const std::uint64_t inst = Object(raw, with_source ? InstanceProperties(raw, path) : 0, {});
  const std::uint64_t plain = Object(raw, 0, {});
  const std::uint64_t a = Object(raw, 0, {{"plain", "", plain}, {"inst", "isInstance=1", inst}});
  return raw.Finish(Object(raw, 0, {{"a", "", a}, {"b", "k=v", b}}));
}

// "b" without a leading slash resolves like "/b". "/a" names inst's own parent, which the reader
// treats as damage rather than as an invalid object. A trailing slash, an empty path, "/", a
// missing path or a missing source each leave the instance invalid.
TEST(ReaderSafety, InstanceResolution) {
  struct Case {
    const char* path;
    bool with_source;
    const char* outcome;  // "valid", "invalid" or "damaged"
  };
  const Case cases[] = {
      {"/b", true, "valid"},          {"b", true, "valid"},           {"/a/plain", true, "valid"},
      {"/missing", true, "invalid"},  {"", true, "invalid"},          {"/", true, "invalid"},
      {"/b/", true, "invalid"},       {"/b", false, "invalid"},       {"/a", true, "damaged"},
      {"/a/inst", true, "valid"},  // an instance naming itself stands for itself
  };
  for (const Case& c : cases) {
    const auto file = InstanceArchive(c.path, c.with_source);
    std::string outcome;
    const std::string error = MessageOf([&] {
      const ArchiveReader archive(file);
      // Child(0) is a, and Child(1) is a's second child, inst.
      const abc::ObjectReader instance = archive.Top().Child(0).Child(1);
      outcome = instance.Valid() ? "valid" : "invalid";
      // An instance that does not resolve still answers: it has no children and its properties are
      // invalid.
      if (!instance.Valid()) {
        EXPECT_EQ(instance.NumChildren(), 0u);
        EXPECT_FALSE(instance.Properties().Valid());
      }
    });
    // Any error other than the damaged-archive text is kept verbatim as the outcome, so a mismatch
    // shows the actual message.
    if (!error.empty()) outcome = error == kDamaged ? "damaged" : error;
    EXPECT_EQ(outcome, c.outcome) << c.path;
  }
}

// A resolved instance carries its target's metadata ("k=v" from b's header in top) and drops its
// own "isInstance=1".
TEST(ReaderSafety, InstanceReportsTargetHeader) {
  const auto file = InstanceArchive("/b");
  const ArchiveReader archive(file);
  const abc::ObjectReader instance = archive.Top().Child(0).Child(1);
  EXPECT_EQ(instance.Metadata().Get("k"), "v");
  EXPECT_EQ(instance.Metadata().Get("isInstance"), "");
}

// Resolving /i1 needs /i2's subtree, and resolving /i2 needs /i1's. The walk must detect the loop
// and report damage instead of recursing.
TEST(ReaderSafety, InstancesThroughEachOtherAreRefused) {
  // /i1 names /i2/x and /i2 names /i1/x: neither can be resolved without the other.
  RawArchive raw;
  const std::uint64_t i1 = Object(raw, InstanceProperties(raw, "/i2/x"), {});
  const std::uint64_t i2 = Object(raw, InstanceProperties(raw, "/i1/x"), {});
  const auto file = raw.Finish(Object(raw, 0, {{"i1", "isInstance=1", i1}, {"i2", "isInstance=1", i2}}));
  EXPECT_EQ(WalkError(file), kDamaged);
}

// /link has no children of its own. /link/leaf can only be found by first resolving /link to
// /real, so the mark from real's child header proves the lookup went through the link.
TEST(ReaderSafety, InstanceThroughAnIntermediateInstance) {
  // /link is an instance of /real; /inst names /link/leaf, which resolves through /real.
  RawArchive raw;
  const std::uint64_t leaf = Object(raw, 0, {});
  const std::uint64_t real = Object(raw, 0, {{"leaf", "mark=leaf", leaf}});
  const std::uint64_t link = Object(raw, InstanceProperties(raw, "/real"), {});
  const std::uint64_t inst = Object(raw, InstanceProperties(raw, "/link/leaf"), {});
  const auto file = raw.Finish(
      Object(raw, 0, {{"real", "", real}, {"link", "isInstance=1", link}, {"inst", "isInstance=1", inst}}));
  const ArchiveReader archive(file);
  const abc::ObjectReader instance = archive.Top().Child(2);
  ASSERT_TRUE(instance.Valid());
  EXPECT_EQ(instance.Metadata().Get("mark"), "leaf");
  // The link reports its target's single child.
  EXPECT_EQ(archive.Top().Child(1).NumChildren(), 1u);
}

// An archive whose top object holds one property `p` with the given header and samples.
std::vector<std::byte> OneProperty(const std::function<RawProperty(RawArchive&)>& make) {
  // make runs before the compound is built, so the property's sample blocks precede the headers
  // that point at them.
  RawArchive raw;
  const RawProperty property = make(raw);
  const std::uint64_t object = Object(raw, Compound(raw, {property}), {});
  return raw.Finish(Object(raw, 0, {{"o", "", object}}));
}

// A string scalar keeps its leading terminated strings and a numeric array's data decide its
// element count, as other readers read them; anything that cannot be read whole is damaged.
TEST(ReaderSafety, SampleChecks) {
  // A separate terminator string is needed because a literal containing "\0" would end at that
  // byte when converted to std::string.
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::function<RawProperty(RawArchive&)> make;
    bool damaged;
  };
  const Case cases[] = {
      {"int16 scalar of 2 bytes", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", ScalarSamples(r, Le<std::int16_t>(7))}; }, false},
      {"int16 scalar of 3 bytes", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", ScalarSamples(r, "abc")}; }, true},
      {"scalar block shorter than its digest", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", r.Group({r.Data("short")})}; }, true},
      {"string scalar", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::String, 1}, "", ScalarSamples(r, "ab" + nul)}; }, false},
      {"string scalar with two strings", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::String, 1}, "", ScalarSamples(r, "a" + nul + "b" + nul)}; }, false},
      {"string scalar without terminator", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::String, 1}, "", ScalarSamples(r, "ab")}; }, false},
      {"wstring of odd size", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Wstring, 1}, "", ScalarSamples(r, "abc" + nul)}; }, false},
      {"float array of 3 bytes", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, "abc")}; }, true},
      {"float array, dims match", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, Bytes<float>({1, 2, 3, 4}), Bytes<std::uint64_t>({2, 2}))}; }, false},
      {"float array, dims claim more", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, Bytes<float>({1, 2}), Bytes<std::uint64_t>({3}))}; }, false},
      {"dims product overflows", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, Bytes<float>({1}), Bytes<std::uint64_t>({std::uint64_t{1} << 40, std::uint64_t{1} << 40}))}; }, true},
      {"dims of 7 bytes", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, Bytes<float>({1}), "1234567")}; }, true},
      {"empty data with dims [2]", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", ArraySamples(r, "", Bytes<std::uint64_t>({2}))}; }, false},
      {"string array, dims [2], 2 strings", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::String, 1}, "", ArraySamples(r, "a" + nul + nul, Bytes<std::uint64_t>({2}))}; }, false},
      {"string array, dims [1], 3 strings", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::String, 1}, "", ArraySamples(r, "a" + nul + "b" + nul + nul, Bytes<std::uint64_t>({1}))}; }, true},
      {"string array, dims [3], 2 strings", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::String, 1}, "", ArraySamples(r, "a" + nul + "b" + nul, Bytes<std::uint64_t>({3}))}; }, true},
      {"string array, huge dims", [&](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::String, 2}, "", ArraySamples(r, "a" + nul, Bytes<std::uint64_t>({std::uint64_t{1} << 63}))}; }, true},
      {"array group without dims child", [](RawArchive& r) { return RawProperty{"p", PropertyType::Array, {Pod::Float32, 1}, "", r.Group({r.Data(Digest() + Bytes<float>({1}))})}; }, true},
      {"sample child is a group", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", r.Group({r.Group({0})})}; }, true},
      {"two samples, one stored", [](RawArchive& r) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", ScalarSamples(r, Le<std::int16_t>(1)), 2}; }, true},
      {"samples claimed, none stored", [](RawArchive&) { return RawProperty{"p", PropertyType::Scalar, {Pod::Int16, 1}, "", 0, 1}; }, true},
  };
  // Each case uses a fresh archive, so one case's blocks never affect another. The expectation is
  // either the damaged-archive text or no error at all.
  for (const Case& c : cases) {
    EXPECT_EQ(WalkError(OneProperty(c.make)), c.damaged ? kDamaged : "") << c.what;
  }
}

// The header is written by hand because it uses a size hint of 2 (four-byte fields), while
// PropertyHeaderBytes writes one-byte fields only. The samples group stores one value, and the
// header claims 0xffffffff samples.
TEST(ReaderSafety, HugeSampleCountIsNotAllocated) {
  // 2^32 - 1 samples claimed (four-byte fields), every one a repeat of the stored first.
  RawArchive raw;
  const std::uint64_t samples = ScalarSamples(raw, Le<std::int32_t>(5));
  const std::string header = Le<std::uint32_t>(0x1 | 0x2 << 2 | 6 << 4 | 0x200 | 0x400 | 1 << 12) +
                             Le<std::uint32_t>(0xffffffff) + Le<std::uint32_t>(0) + Le<std::uint32_t>(0) +
                             Le<std::uint32_t>(1) + "p";
  const std::uint64_t props = raw.Group({samples, raw.Data(header)});
  const auto file = raw.Finish(Object(raw, 0, {{"o", "", Object(raw, props, {})}}));
  const ArchiveReader archive(file);
  const abc::CompoundReader compound = archive.Top().Child(0).Properties();
  // The claimed count is reported as stored, not clamped to the single sample that exists.
  EXPECT_EQ(compound.Header(0).num_samples, 0xffffffffu);
  // Reading the last valid index returns the one stored value, 5. A read this far out can
  // therefore work without a buffer per claimed sample.
  EXPECT_EQ(ValuesOf<std::int32_t>(compound.ReadScalar(0, 0xfffffffe).bytes), std::vector<std::int32_t>{5});
}

// Each header describes one property whose group reference is 0. Every case differs from "plain
// int32 scalar" in one field or bit: extent 0 clears bit 12, pod 14 changes the nibble at bit 4,
// and size hint 3 sets bits 2 and 3.
TEST(ReaderSafety, HeaderChecks) {
  struct Case {
    const char* what;
    std::string header;  // property headers block of one compound holding one sample-less group
    bool damaged;
  };
  // A one-byte length followed by the name. "\x09p" claims nine bytes where only one remains. The
  // "empty name" case ends in two zero bytes, read as the sample count and a name length of 0.
  const std::string name = std::string(1, '\1') + "p";
  const Case cases[] = {
      {"plain int32 scalar", Le<std::uint32_t>(0x1c61) + std::string(1, '\0') + name, false},
      {"extent 0", Le<std::uint32_t>(0x0c61) + std::string(1, '\0') + name, true},
      {"pod 14", Le<std::uint32_t>(0x1ce1) + std::string(1, '\0') + name, true},
      {"size hint 3", Le<std::uint32_t>(0x1c6d) + std::string(1, '\0') + name, true},
      {"empty name", Le<std::uint32_t>(0x1c61) + std::string(2, '\0'), true},
      {"name past the block", Le<std::uint32_t>(0x1c61) + std::string(1, '\0') + "\x09p", true},
      {"metadata index not in table", Le<std::uint32_t>(0x101c61) + std::string(1, '\0') + name, true},
      {"time sampling index not in archive", Le<std::uint32_t>(0x1d61) + std::string(1, '\0') + "\x01" + name, true},
      {"first changed after last", Le<std::uint32_t>(0x1661) + "\x05\x03\x02" + name, true},
      {"truncated info", std::string(3, '\0'), true},
  };
  for (const Case& c : cases) {
    RawArchive raw;
    // One empty property group comes before the headers block, so each header case has exactly one
    // group to describe.
    const std::uint64_t props = raw.Group({0, raw.Data(c.header)});
    const auto file = raw.Finish(Object(raw, 0, {{"o", "", Object(raw, props, {})}}));
    EXPECT_EQ(WalkError(file), c.damaged ? kDamaged : "") << c.what;
  }
}

// Two headers but only one property group before the headers block. The second header has no group
// to read.
TEST(ReaderSafety, MoreHeadersThanGroupsIsDamaged) {
  RawArchive raw;
  const RawProperty p{"p", PropertyType::Compound, {}, "", 0};
  const std::uint64_t props = raw.Group({0, raw.Data(PropertyHeaderBytes(p) + PropertyHeaderBytes(p))});
  EXPECT_EQ(WalkError(raw.Finish(Object(raw, 0, {{"o", "", Object(raw, props, {})}}))), kDamaged);

  RawArchive objects;
  // The headers block names one child, "x", followed by a zero metadata byte and the 32 hash bytes
  // (33 zeros in all). The group holds only the properties reference and this block, so the named
  // child has no group.
  const std::uint64_t top = objects.Group({0, objects.Data(Le<std::uint32_t>(1) + "x" + std::string(33, '\0'))});
  EXPECT_EQ(WalkError(objects.Finish(top)), kDamaged);
}

TEST(ReaderSafety, OpeningChecks) {
  const std::string sampling = RawArchive::DefaultSampling();
  // Used as the time per cycle of a second, two-time sampling. The "acyclic" case expects that
  // value to be accepted alongside the default sampling.
  const double acyclic = std::numeric_limits<double>::max() / 32;
  struct Case {
    const char* what;
    std::int32_t file_version;
    std::int32_t library;
    std::string samplings;
    std::string table;
    std::string error;
  };
  const Case cases[] = {
      {"valid", 0, 10809, sampling, "", ""},
      {"oldest library", 0, 9999, sampling, "", ""},
      {"file version 1", 1, 10809, sampling, "", std::string(abc::kUnsupportedFileVersion)},
      {"library 9998", 0, 9998, sampling, "", std::string(abc::kUnsupportedLibraryVersion)},
      {"time per cycle 0", 0, 10809, Le<std::uint32_t>(1) + Le(0.0) + Le<std::uint32_t>(1) + Le(0.0), "", kDamaged},
      {"no stored time", 0, 10809, Le<std::uint32_t>(1) + Le(1.0) + Le<std::uint32_t>(0), "", kDamaged},
      {"times not increasing", 0, 10809, Le<std::uint32_t>(1) + Le(1.0) + Le<std::uint32_t>(2) + Le(1.0) + Le(1.0), "", kDamaged},
      {"acyclic", 0, 10809, sampling + Le<std::uint32_t>(1) + Le(acyclic) + Le<std::uint32_t>(2) + Le(1.0) + Le(2.0), "", ""},
      {"time count past the block", 0, 10809, Le<std::uint32_t>(1) + Le(1.0) + Le<std::uint32_t>(1 << 28) + Le(0.0), "", kDamaged},
      {"trailing bytes", 0, 10809, sampling + "x", "", kDamaged},
      {"table entry", 0, 10809, sampling, "\x03k=v", ""},
      {"table entry past the block", 0, 10809, sampling, "\x09k=v", kDamaged},
      {"table over 64 KiB", 0, 10809, sampling, std::string(65537, '\0'), kDamaged},
  };
  // The archive holds only an empty top object and only the constructor runs, so each expected
  // error must come from opening. "time count past the block" claims 2^28 times but stores one,
  // and the table cases test a length byte that overruns and a table over 64 KiB.
  for (const Case& c : cases) {
    RawArchive raw;
    const auto file = raw.Finish(Object(raw, 0, {}), c.file_version, c.library, c.samplings, c.table);
    EXPECT_EQ(MessageOf([&] { ArchiveReader archive(file); }), c.error) << c.what;
  }
}

// The root group normally has six children: version, library version, top, metadata, sampling and
// metadata table. Each case breaks that shape either in the number of children or in the kind of
// one child.
TEST(ReaderSafety, RootGroupShape) {
  RawArchive raw;
  const std::uint64_t d = raw.Data(Le<std::int32_t>(0));
  const std::uint64_t top = Object(raw, 0, {});
  struct Case {
    const char* what;
    std::vector<std::uint64_t> children;
  };
  const Case cases[] = {
      {"five children", {d, d, top, d, d}},
      {"top is data", {d, d, d, d, d, d}},
      {"version is a group", {top, d, top, d, d, d}},
  };
  for (const Case& c : cases) {
    // A copy is taken so that each case appends its own malformed root to identical blocks.
    RawArchive shaped = raw;
    const std::uint64_t root = shaped.Group(c.children);
    auto file = shaped.Finish(top);
    // Finish writes its own well-formed root reference at offset 8. Overwriting those bytes points
    // the file at the case's root instead, leaving Finish's root unreferenced.
    std::memcpy(file.data() + 8, &root, 8);
    EXPECT_EQ(MessageOf([&] { ArchiveReader archive(file); }), kDamaged) << c.what;
  }
}

}  // namespace
