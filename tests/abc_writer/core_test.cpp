// The core writer reproduces the reference archives and the layout rules they show:
// close-order events, metadata text and table, sample sharing, array flags, size hints.

#include "abc_format/data_type.h"
#include "abc_writer/archive_writer.h"
#include "abc_writer/node_closing.h"
#include "abc_writer/node_creation.h"
#include "abc_writer/sample_setting.h"
#include "abc_writer_internal/version_text.h"

#include "abc_writer/test_support.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace writer_test;
using test_support::MessageOf;

// Single-element types shared by the tests; compound types such as a box or a V3f are spelled out
// where they are used.
const abc::DataType kInt16{abc::Pod::Int16, 1};
const abc::DataType kInt32{abc::Pod::Int32, 1};
const abc::DataType kUint32{abc::Pod::Uint32, 1};
const abc::DataType kFloat32{abc::Pod::Float32, 1};
const abc::DataType kString{abc::Pod::String, 1};

// Pairs are Set in order; the writer sorts archive metadata itself, as the sorting test shows.
abc::MetaData Md(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  abc::MetaData metadata;
  for (const auto& [key, value] : pairs) metadata.Set(key, value);
  return metadata;
}

// The bytes are passed raw and count is the element count, which the writer checks against the
// type's extent, as the misuse cases show.
template <typename T>
void SetValues(abc::PropertyWriter property, const std::vector<T>& values, std::size_t count) {
  abc::SetSample(property, Bytes(values), count);
}

TEST(WriterCoreTest, EmptyArchiveMatchesReference) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  archive.Close();
  ExpectSameArchive(out.str(), "alembic-examples/example_empty.abc");
}

// f32 is closed before i16 because headers are written in close order, so this order decides the
// bytes that are compared.
TEST(WriterCoreTest, ExampleAMatchesReference) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::ObjectWriter node = abc::CreateObject(archive.Top(), "node");
  const abc::CompoundWriter props = abc::Properties(node);
  const abc::PropertyWriter i16 = abc::CreateScalarProperty(props, "i16", kInt16);
  const abc::PropertyWriter f32 = abc::CreateArrayProperty(props, "f32", kFloat32);
  SetValues(i16, std::vector<std::int16_t>{7}, 1);
  SetValues(f32, std::vector<float>{1.0f, 2.0f}, 2);
  abc::Close(f32);
  abc::Close(i16);
  abc::Close(node);
  archive.Close();
  ExpectSameArchive(out.str(), "alembic-examples/example_a.abc");
}

// Example (b) spelled out in core calls, in the curves schema's creation, set and finish order.
TEST(WriterCoreTest, ExampleBCallsMatchReference) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::ObjectWriter curves = abc::CreateObject(
      archive.Top(), "Example",
      Md({{"schema", "AbcGeom_Curve_v2"}, {"schemaBaseType", "AbcGeom_GeomBase_v1"}, {"schemaObjTitle", "AbcGeom_Curve_v2:.geom"}}));
  const abc::CompoundWriter geom = abc::CreateCompound(
      abc::Properties(curves), ".geom", Md({{"schema", "AbcGeom_Curve_v2"}, {"schemaBaseType", "AbcGeom_GeomBase_v1"}}));
  const abc::PropertyWriter bounds =
      abc::CreateScalarProperty(geom, ".selfBnds", {abc::Pod::Float64, 6}, Md({{"interpretation", "box"}}));
  const abc::PropertyWriter points = abc::CreateArrayProperty(
      geom, "P", {abc::Pod::Float32, 3}, Md({{"geoScope", "vtx"}, {"interpretation", "point"}}));
  const abc::PropertyWriter counts = abc::CreateArrayProperty(geom, "nVertices", kInt32);
  const abc::PropertyWriter basis = abc::CreateScalarProperty(geom, "curveBasisAndType", {abc::Pod::Uint8, 4});

  // Samples are set in the order the curves schema sets them: points, counts, basis and then
  // bounds; the two extra compounds are created only afterwards.
  SetValues(points, std::vector<float>{0, 0, 0, 0, 0, 1}, 2);
  SetValues(counts, std::vector<std::int32_t>{2}, 1);
  SetValues(basis, std::vector<std::uint8_t>{1, 0, 0, 0}, 1);
  SetValues(bounds, std::vector<double>{0, 0, 0, 0, 0, 1}, 1);
  const abc::CompoundWriter arb = abc::CreateCompound(geom, ".arbGeomParams");
  const abc::CompoundWriter user = abc::CreateCompound(geom, ".userProperties");
  const abc::PropertyWriter major = abc::CreateScalarProperty(user, "groom_version_major", kInt16);
  SetValues(major, std::vector<std::int16_t>{1}, 1);
  const abc::PropertyWriter note = abc::CreateScalarProperty(user, "note", kString);
  const std::vector<std::string> hello = {"hello"};
  abc::SetSample(note, hello);
  abc::Close(note);
  abc::Close(major);

  // The closing order is part of the compared bytes, since each header lands where its close
  // writes it. The empty ".arbGeomParams" is closed too.
  abc::Close(basis);
  abc::Close(counts);
  abc::Close(points);
  abc::Close(user);
  abc::Close(arb);
  abc::Close(bounds);
  abc::Close(geom);
  abc::Close(curves);
  archive.Close();
  ExpectSameArchive(out.str(), "alembic-examples/example_b_curves.abc");
}

// Keys come out in byte order, 'A' before '_' before 'z', and the key with an empty value does not
// appear at all. The caller's version value is replaced by the 42-byte version text, so
// "Alpha=2;_ai_AlembicVersion=" ends at 27 and ";zeta=1" starts at 27 + 42 = 69.
TEST(WriterCoreTest, ArchiveMetadataIsSortedAndKeepsItsOwnVersionText) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, Md({{"zeta", "1"}, {"Alpha", "2"}, {"_ai_AlembicVersion", "mine"}, {"empty", ""}}));
  archive.Close();
  const std::string text = Data(out.str(), Root(out.str()).at(3));
  ASSERT_EQ(text.size(), std::string("Alpha=2;_ai_AlembicVersion=;zeta=1").size() + 42);
  EXPECT_EQ(text.substr(0, 27), "Alpha=2;_ai_AlembicVersion=");
  EXPECT_EQ(text.substr(27, 14), "Alembic 1.8.9 ");
  EXPECT_EQ(text.substr(27 + 42), ";zeta=1");
}

// Any version fits the reference's 42 bytes: "writer" gives way to a longer version, and
// spaces make up the rest.
TEST(WriterCoreTest, VersionTextHasTheReferenceLengthForAnyVersion) {
  // Every expected text is exactly 42 characters: "0.2" leaves room for " writer", "0.10" drops it
  // and pads with spaces, and "1.2.3-beta.4" is cut at the 42nd character.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0.2", "Alembic 1.8.9 (MiravelGroomIO v0.2 writer)"},
      {"0.10", "Alembic 1.8.9 (MiravelGroomIO v0.10)      "},
      {"12.345", "Alembic 1.8.9 (MiravelGroomIO v12.345)    "},
      {"1.2.3-beta.4", "Alembic 1.8.9 (MiravelGroomIO v1.2.3-beta)"},
  };
  for (const auto& [version, text] : cases) EXPECT_EQ(abc::detail::VersionText(version), text) << version;
}

// The ';' in a value is refused by the constructor before it writes a byte, so the stream stays
// empty.
TEST(WriterCoreTest, InvalidArchiveMetadataThrowsBeforeWriting) {
  std::ostringstream out;
  EXPECT_THROW(abc::ArchiveWriter(out, Md({{"a", "b;c"}})), std::runtime_error);
  EXPECT_TRUE(out.str().empty());
}

// Indices go to texts in the order headers are written (close order), not creation order;
// texts of 256 bytes or more stay inline, raising the size hint.
TEST(WriterCoreTest, MetadataTableFollowsCloseOrder) {
  // "second" is closed before "first", so the table starts with b's text and then d's "k=a", which
  // "a" reuses when "first" closes. The object's text comes last, and each entry is prefixed by
  // its length (3 for "k=b").
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::ObjectWriter object = abc::CreateObject(archive.Top(), "obj", Md({{"k", "object"}}));
  const abc::CompoundWriter first = abc::CreateCompound(abc::Properties(object), "first");
  const abc::CompoundWriter second = abc::CreateCompound(abc::Properties(object), "second");
  abc::CreateScalarProperty(first, "a", kInt32, Md({{"k", "a"}}));
  abc::CreateScalarProperty(second, "b", kInt32, Md({{"k", "b"}}));
  // "k=" plus 300 characters makes 302 bytes, over the limit for the table, so this text stays in
  // c's header.
  abc::CreateScalarProperty(second, "c", kInt32, Md({{"k", std::string(300, 'c').c_str()}}));
  abc::CreateScalarProperty(second, "d", kInt32, Md({{"k", "a"}}));
  abc::Close(second);
  abc::Close(first);
  archive.Close();

  const std::string file = out.str();
  EXPECT_EQ(Data(file, Root(file).at(5)), std::string("\x03k=b\x03k=a\x08k=object"));
  // "c": inline metadata of 302 bytes with hint 1 (u16 sizes); zero samples, extent 1, int32.
  const std::string inline_header =
      std::string("\x65\x1c\xf0\x0f\x00\x00\x01\x00" "c\x2e\x01", 11) + "k=" + std::string(300, 'c');
  EXPECT_NE(file.find(inline_header), std::string::npos);
  EXPECT_EQ(InfoOf(file, "d", 0), 0x00201c61u);  // the text of "a", already indexed as 2
}

// A 300-byte name and a 70000-byte name, which exceeds 65535, each need wider size fields in their
// headers; the byte runs searched for below are those headers followed by the start of the name.
TEST(WriterCoreTest, LongNamesWidenTheHeaderFields) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const std::string name(300, 'n');
  const abc::CompoundWriter props = abc::Properties(abc::CreateObject(archive.Top(), "obj"));
  SetValues(abc::CreateScalarProperty(props, name, kInt32), std::vector<std::int32_t>{5}, 1);
  abc::CreateCompound(props, std::string(70000, 'x'));
  archive.Close();

  const std::string file = out.str();
  EXPECT_NE(file.find(std::string("\x65\x1c\x00\x00\x01\x00\x2c\x01", 8) + name), std::string::npos);
  EXPECT_NE(file.find(std::string("\x08\x00\x00\x00\x70\x11\x01\x00", 8) + "xxxx"), std::string::npos);
}

// One block serves every equal sample in the archive: across properties, across numeric
// types, and between a string scalar and a string array (which still writes its dims).
TEST(WriterCoreTest, EqualSamplesShareOneBlock) {
  // The uint32 values are the float32 bit patterns of 1.0 and 2.0, so "floats" and "uints" hold
  // the same bytes, as do one_a and one_b, and text and texts.
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::CompoundWriter props = abc::Properties(abc::CreateObject(archive.Top(), "obj"));
  const abc::PropertyWriter floats = abc::CreateArrayProperty(props, "floats", kFloat32);
  const abc::PropertyWriter uints = abc::CreateArrayProperty(props, "uints", kUint32);
  const abc::PropertyWriter one_a = abc::CreateScalarProperty(props, "one_a", kInt32);
  const abc::PropertyWriter one_b = abc::CreateScalarProperty(props, "one_b", kInt32);
  const abc::PropertyWriter text = abc::CreateScalarProperty(props, "text", kString);
  const abc::PropertyWriter texts = abc::CreateArrayProperty(props, "texts", kString);
  SetValues(floats, std::vector<float>{1.0f, 2.0f}, 2);
  SetValues(uints, std::vector<std::uint32_t>{0x3f800000, 0x40000000}, 2);
  SetValues(one_a, std::vector<std::int32_t>{1}, 1);
  SetValues(one_b, std::vector<std::int32_t>{1}, 1);
  const std::vector<std::string_view> ab = {"ab"};
  abc::SetSample(text, std::span(ab));
  abc::SetSample(texts, std::span(ab));
  archive.Close();

  const std::string file = out.str();
  // The path goes from the root to obj's property compound; each property's group then has its
  // first sample as child 0.
  const std::vector<std::uint64_t> object = Group(file, Group(file, Root(file).at(2)).at(1));
  const std::vector<std::uint64_t> properties = Group(file, object.at(0));
  const auto sample = [&](std::size_t property, std::size_t child) { return Group(file, properties.at(property)).at(child); };
  EXPECT_EQ(sample(0, 0), sample(1, 0));
  EXPECT_EQ(sample(2, 0), sample(3, 0));
  EXPECT_EQ(sample(4, 0), sample(5, 0));
  // The string array's second child is its dims block: eight bytes whose low byte holds the count
  // 1.
  EXPECT_EQ(Data(file, sample(5, 1)), std::string("\x01\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(file.find("ab"), file.rfind(std::string("ab\0", 3)));  // the text is stored once
}

// Empty samples are the empty data reference; string arrays still store their dims.
TEST(WriterCoreTest, EmptySamplesAreEmptyReferences) {
  // The zero-element float array and the empty string array each record one sample; "unset"
  // records none.
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::CompoundWriter props = abc::Properties(abc::CreateObject(archive.Top(), "obj"));
  SetValues(abc::CreateArrayProperty(props, "none", kFloat32), std::vector<float>{}, 0);
  abc::SetSample(abc::CreateArrayProperty(props, "no_text", kString), std::span<const std::string>());
  abc::CreateArrayProperty(props, "unset", kFloat32);
  archive.Close();

  const std::string file = out.str();
  const std::vector<std::uint64_t> properties =
      Group(file, Group(file, Group(file, Root(file).at(2)).at(1)).at(0));
  // Both children of the empty float array are the empty data reference; the empty string array
  // still writes an eight-byte dims block of zeros.
  EXPECT_EQ(Group(file, properties.at(0)), (std::vector<std::uint64_t>{kDataFlag, kDataFlag}));
  const std::vector<std::uint64_t> no_text = Group(file, properties.at(1));
  ASSERT_EQ(no_text.size(), 2u);
  EXPECT_EQ(no_text[0], kDataFlag);
  EXPECT_EQ(Data(file, no_text[1]), std::string(8, '\0'));
  // A property that never got a sample has no group at all, so its reference is 0.
  EXPECT_EQ(properties.at(2), 0u);
  EXPECT_EQ(InfoOf(file, "none"), 0x00001ca2u);   // one sample of 0 elements: not scalar-like
  EXPECT_EQ(InfoOf(file, "unset", 0), 0x00001ca3u);
  // maxSamples is 1 because the two empty samples still count as samples.
  EXPECT_EQ(U32At(Data(file, Root(file).at(4)), 0), 1u);  // maxSamples
}

// With no property holding a sample, maxSamples stays 0.
TEST(WriterCoreTest, ZeroSamplePropertiesLeaveMaxSamplesAtZero) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  abc::CreateScalarProperty(abc::Properties(abc::CreateObject(archive.Top(), "obj")), "never", kInt32);
  archive.Close();
  const std::string file = out.str();
  EXPECT_EQ(InfoOf(file, "never", 0), 0x00001c61u);
  EXPECT_EQ(U32At(Data(file, Root(file).at(4)), 0), 0u);
}

// The homogeneous flag of an array compares its element count with the count recorded by
// whichever sample first wrote the shared block.
struct HomogeneousCase {
  // first_* describe the property whose sample writes the block; array_* describe the array
  // written second, usually with the same bytes, and info is the header word expected for "array".
  const char* label;
  abc::DataType first_type;
  bool first_is_scalar;
  std::vector<std::uint8_t> first_bytes;
  std::size_t first_count;
  abc::DataType array_type;
  std::vector<std::uint8_t> array_bytes;
  std::size_t array_count;
  std::uint32_t info;
};

// Copies the floats' bytes as they lie in memory, four per value.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values) {
  std::vector<std::uint8_t> bytes(values.size() * 4);
  std::memcpy(bytes.data(), std::data(values), bytes.size());
  return bytes;
}

// The bytes match and only the recorded count differs: the 48 zero bytes are one box of six
// doubles for "first" but 12 floats for "array", so the flag follows the first count. In the last
// case "first" writes different bytes, so the array writes its own block.
TEST(WriterCoreTest, HomogeneousFlagFollowsTheBlocksFirstWriter) {
  const std::vector<std::uint8_t> one = {1, 0, 0, 0};
  std::vector<std::uint8_t> one_double(8);
  const double value = 1.0;
  std::memcpy(one_double.data(), &value, 8);
  const HomogeneousCase cases[] = {
      {"curve basis then int32 {1}", {abc::Pod::Uint8, 4}, true, one, 1, kInt32, one, 1, 0x00001863},
      {"int32 array {1} first", kInt32, false, one, 1, kInt32, one, 1, 0x00001c63},
      {"int32 scalar 1 then int32 {1}", kInt32, true, one, 1, kInt32, one, 1, 0x00001c63},
      {"box of zeros then 12 float zeros", {abc::Pod::Float64, 6}, true, std::vector<std::uint8_t>(48), 1, kFloat32,
       std::vector<std::uint8_t>(48), 12, 0x000018a2},
      {"V3f scalar then float32 {1,2,3}", {abc::Pod::Float32, 3}, true, FloatBytes({1, 2, 3}), 1, kFloat32,
       FloatBytes({1, 2, 3}), 3, 0x00001ca2},
      {"float64 1.0 then V2f (0, 1.875)", {abc::Pod::Float64, 1}, true, one_double, 1, {abc::Pod::Float32, 2},
       one_double, 1, 0x00002ca3},
      {"single V3f written by itself", {abc::Pod::Int8, 1}, true, {9}, 1, {abc::Pod::Float32, 3},
       FloatBytes({1, 2, 3}), 1, 0x000038a3},
  };
  for (const HomogeneousCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::ostringstream out;
    abc::ArchiveWriter archive(out, {});
    const abc::CompoundWriter props = abc::Properties(abc::CreateObject(archive.Top(), "obj"));
    const abc::PropertyWriter first = c.first_is_scalar ? abc::CreateScalarProperty(props, "first", c.first_type)
                                                        : abc::CreateArrayProperty(props, "first", c.first_type);
    abc::SetSample(first, std::as_bytes(std::span(c.first_bytes)), c.first_count);
    const abc::PropertyWriter array = abc::CreateArrayProperty(props, "array", c.array_type);
    abc::SetSample(array, std::as_bytes(std::span(c.array_bytes)), c.array_count);
    archive.Close();
    EXPECT_EQ(InfoOf(out.str(), "array"), c.info);
  }
}

TEST(WriterCoreTest, MisuseIsRefusedWithoutWriting) {
  std::ostringstream out;
  abc::ArchiveWriter archive(out, {});
  const abc::ObjectWriter object = abc::CreateObject(archive.Top(), "obj");
  const abc::CompoundWriter props = abc::Properties(object);
  const abc::PropertyWriter value = abc::CreateScalarProperty(props, "value", kInt32);
  const abc::PropertyWriter text = abc::CreateScalarProperty(props, "text", kString);
  const abc::PropertyWriter list = abc::CreateArrayProperty(props, "list", {abc::Pod::Float32, 3});
  // The size after the properties are created is the baseline that every refused call below must
  // leave unchanged.
  const std::size_t written = out.str().size();

  const std::vector<std::string> with_nul = {std::string("a\0b", 3)};
  struct Misuse {
    const char* what;
    std::function<void()> call;
    std::string message;
  };
  const std::string kSize = "Alembic sample size does not match the property type";
  const Misuse before_samples[] = {
      {"duplicate object", [&] { abc::CreateObject(archive.Top(), "obj"); }, "Duplicate Alembic object name: obj"},
      {"object name with '/'", [&] { abc::CreateObject(archive.Top(), "a/b"); }, "Invalid Alembic object name: a/b"},
      {"empty property name", [&] { abc::CreateScalarProperty(props, "", kInt32); }, "Invalid Alembic property name: "},
      {"duplicate property", [&] { abc::CreateArrayProperty(props, "value", kInt32); },
       "Duplicate Alembic property name: value"},
      {"extent 0", [&] { abc::CreateArrayProperty(props, "zero", {abc::Pod::Int32, 0}); }, "Invalid Alembic data type"},
      {"wide string", [&] { abc::CreateArrayProperty(props, "wide", {abc::Pod::Wstring, 1}); },
       "Wide string Alembic properties are not supported"},
      {"'=' in metadata", [&] { abc::CreateCompound(props, "bad", Md({{"k", "a=b"}})); },
       "Alembic metadata cannot hold ';' or '='"},
      {"two values in a scalar", [&] { SetValues(value, std::vector<std::int32_t>{1, 2}, 2); }, kSize},
      {"four floats for one V3f", [&] { SetValues(list, std::vector<float>{1, 2, 3, 4}, 1); }, kSize},
      {"numbers into a string", [&] { SetValues(text, std::vector<std::int32_t>{1}, 1); },
       "Alembic sample does not match the property type"},
      {"string with NUL", [&] { abc::SetSample(text, with_nul); }, "Alembic string values cannot contain NUL"},
  };
  // Each call must fail with exactly its listed message; a call that does not throw fails the
  // comparison.
  for (const Misuse& c : before_samples) EXPECT_EQ(MessageOf(c.call), c.message) << c.what;
  EXPECT_EQ(out.str().size(), written);

  SetValues(value, std::vector<std::int32_t>{1}, 1);
  EXPECT_EQ(MessageOf([&] { SetValues(value, std::vector<std::int32_t>{2}, 1); }),
            "Alembic property already holds its sample");
  // Closing the object also closes its property compound and the properties in it, as the two
  // later refusals show.
  abc::Close(object);
  EXPECT_EQ(MessageOf([&] { abc::CreateScalarProperty(props, "late", kInt32); }),
            "Alembic object or property is already closed");
  EXPECT_EQ(MessageOf([&] { SetValues(list, std::vector<float>{1, 2, 3}, 1); }),
            "Alembic object or property is already closed");
  // Closing an already closed object is allowed and does nothing that throws.
  EXPECT_NO_THROW(abc::Close(object));
}

// Objects and properties left open are finished by the archive, children before parents.
TEST(WriterCoreTest, ArchiveCloseFinishesWhatIsOpen) {
  // One archive closes everything explicitly, children before parents; the other relies on
  // archive.Close. The second Close on each must not change the bytes, so the two outputs must be
  // equal.
  std::ostringstream explicit_out;
  std::ostringstream implicit_out;
  for (std::ostringstream* out : {&explicit_out, &implicit_out}) {
    abc::ArchiveWriter archive(*out, {});
    const abc::ObjectWriter object = abc::CreateObject(archive.Top(), "obj");
    const abc::CompoundWriter group = abc::CreateCompound(abc::Properties(object), "group");
    const abc::PropertyWriter first = abc::CreateScalarProperty(group, "first", kInt16);
    const abc::PropertyWriter second = abc::CreateScalarProperty(group, "second", kInt16);
    SetValues(first, std::vector<std::int16_t>{3}, 1);
    SetValues(second, std::vector<std::int16_t>{4}, 1);
    if (out == &explicit_out) {
      abc::Close(second);
      abc::Close(first);
      abc::Close(group);
      abc::Close(object);
    }
    archive.Close();
    archive.Close();
  }
  EXPECT_EQ(explicit_out.str(), implicit_out.str());
}

// Without Close the destructor does not finish the archive: the output is only 16 + 12 + 12 = 40
// bytes, and byte 5 keeps the zero written at the start.
TEST(WriterCoreTest, ArchiveWithoutCloseStaysUnfinished) {
  std::ostringstream out;
  {
    abc::ArchiveWriter archive(out, {});
    abc::CreateObject(archive.Top(), "obj");
  }
  EXPECT_EQ(out.str().size(), 16u + 12 + 12);
  EXPECT_EQ(out.str()[5], '\0');
}

// A stream that refuses bytes, like a full disk: the writer carries on quietly and the
// stream's state tells the caller.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return 0; }
  pos_type seekpos(pos_type, std::ios::openmode) override { return 0; }
};

// The stream's exception mask is left at its default, so failed writes set failbit instead of
// throwing, and the writer itself raises nothing.
TEST(WriterCoreTest, FailingStreamIsLeftFailedWithoutThrowing) {
  RefusingBuffer buffer;
  std::ostream out(&buffer);
  EXPECT_NO_THROW({
    abc::ArchiveWriter archive(out, {});
    const abc::PropertyWriter value =
        abc::CreateArrayProperty(abc::Properties(abc::CreateObject(archive.Top(), "obj")), "value", kFloat32);
    SetValues(value, std::vector<float>{1, 2, 3}, 3);
    archive.Close();
  });
  EXPECT_TRUE(out.fail());
}

}  // namespace
