// The example archives written by the reference library read back as their dumps describe:
// objects, property headers, metadata, samples and the instance.

#include "abc_reader/archive_reader.h"
#include "abc_reader/reader_errors.h"

#include "abc_reader/test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using abc::ArchiveReader;
using abc::CompoundReader;
using abc::DataType;
using abc::ObjectReader;
using abc::Pod;
using abc::PropertyType;
using reader_test::LoadFixture;
using reader_test::StoredTimeSamplings;
using reader_test::ValuesOf;

// Walks sample indices from 0 up to the header's num_samples and keeps only the first int32 of
// each sample's bytes, so a property with samples {1}, {1}, {2} yields {1, 1, 2}. When the name is
// not found, the failed expectation carries the name.
std::vector<std::int32_t> ScalarInt32Series(const CompoundReader& props, std::string_view name) {
  const auto index = props.IndexOf(name);
  EXPECT_TRUE(index.has_value()) << name;
  std::vector<std::int32_t> series;
  // The bound comes from the header, so a property with zero samples gives an empty series and
  // ReadScalar is never called.
  for (std::uint64_t i = 0; i < props.Header(*index).num_samples; ++i) {
    series.push_back(ValuesOf<std::int32_t>(props.ReadScalar(*index, i).bytes).at(0));
  }
  return series;
}

TEST(ReaderArchive, ExampleAHeadersAndSamples) {
  const auto bytes = LoadFixture("alembic-examples/example_a.abc");
  const ArchiveReader archive(bytes);
  EXPECT_EQ(archive.Metadata().Get("_ai_AlembicVersion"), "Alembic 1.8.9 (built Dec 13 2026 12:48:20)");
  // Time samplings are read from the raw bytes by the test helper, apart from the ArchiveReader,
  // so this checks what is stored rather than what the reader derives from it.
  const std::vector<abc::TimeSampling> samplings = StoredTimeSamplings(bytes);
  ASSERT_EQ(samplings.size(), 1u);
  EXPECT_EQ(samplings[0].max_samples, 1u);
  EXPECT_EQ(samplings[0].stored_times, std::vector<double>{0.0});

  const ObjectReader top = archive.Top();
  // The comparison is by address: the top object hands back the archive's own metadata object, not
  // an equal copy.
  EXPECT_EQ(&top.Metadata(), &archive.Metadata());
  EXPECT_EQ(top.Properties().NumProperties(), 0u);
  ASSERT_EQ(top.NumChildren(), 1u);
  const ObjectReader node = top.Child(0);
  EXPECT_EQ(node.NumChildren(), 0u);

  const CompoundReader props = node.Properties();
  ASSERT_EQ(props.NumProperties(), 2u);
  // Header indices follow the stored property order, so index 0 is the first property written to
  // this compound.
  const abc::PropertyHeader& i16 = props.Header(0);
  EXPECT_EQ(i16.name, "i16");
  EXPECT_EQ(i16.type, PropertyType::Scalar);
  EXPECT_EQ(i16.data_type, (DataType{Pod::Int16, 1}));
  EXPECT_EQ(i16.num_samples, 1u);
  // With a single sample the property counts as constant.
  EXPECT_TRUE(i16.IsConstant());
  EXPECT_TRUE(i16.homogeneous);
  EXPECT_EQ(ValuesOf<std::int16_t>(props.ReadScalar(0, 0).bytes), std::vector<std::int16_t>{7});

  const abc::PropertyHeader& f32 = props.Header(1);
  EXPECT_EQ(f32.name, "f32");
  EXPECT_EQ(f32.type, PropertyType::Array);
  EXPECT_FALSE(f32.scalar_like);
  // ReadArray takes the property index and the sample index, so this reads sample 0 of "f32".
  const abc::ArraySample sample = props.ReadArray(1, 0);
  EXPECT_EQ(sample.dims, std::vector<std::uint64_t>{2});
  EXPECT_EQ(sample.num_elements, 2u);
  EXPECT_EQ(ValuesOf<float>(sample.bytes), (std::vector<float>{1.0f, 2.0f}));
  // Find returns a pointer to the same header that Header(1) returns, and nullptr rather than
  // throwing for an absent name.
  EXPECT_EQ(props.Find("f32"), &props.Header(1));
  EXPECT_EQ(props.Find("missing"), nullptr);
}

TEST(ReaderArchive, ExampleBCurvesHeaders) {
  const auto bytes = LoadFixture("alembic-examples/example_b_curves.abc");
  const ArchiveReader archive(bytes);
  const ObjectReader curves = archive.Top().Child(0);
  EXPECT_EQ(curves.Metadata().Get("schemaObjTitle"), "AbcGeom_Curve_v2:.geom");

  // Compound opens a child compound by name; the ASSERT stops the test before an invalid reader is
  // used.
  const CompoundReader geom = curves.Properties().Compound(".geom");
  ASSERT_TRUE(geom.Valid());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < geom.NumProperties(); ++i) names.push_back(geom.Header(i).name);
  // The expected list is in stored order, which is the order Header(i) walks.
  EXPECT_EQ(names, (std::vector<std::string>{".selfBnds", "P", "nVertices", "curveBasisAndType", ".arbGeomParams",
                                             ".userProperties"}));
  const abc::PropertyHeader& positions = *geom.Find("P");
  EXPECT_EQ(positions.data_type, (DataType{Pod::Float32, 3}));
  EXPECT_FALSE(positions.homogeneous);
  EXPECT_EQ(positions.metadata.Get("geoScope"), "vtx");
  EXPECT_EQ(positions.metadata.Get("interpretation"), "point");
  EXPECT_TRUE(geom.Find("nVertices")->scalar_like);
  EXPECT_EQ(geom.Find(".selfBnds")->metadata.Get("interpretation"), "box");

  const CompoundReader arb = geom.Compound(".arbGeomParams");
  EXPECT_TRUE(arb.Valid());
  EXPECT_EQ(arb.NumProperties(), 0u);
  // Asking for a compound under a name that belongs to an array, or under an absent name, yields
  // an invalid reader instead of throwing.
  EXPECT_FALSE(geom.Compound("P").Valid());
  EXPECT_FALSE(geom.Compound("absent").Valid());

  const CompoundReader user = geom.Compound(".userProperties");
  ASSERT_EQ(user.NumProperties(), 2u);
  EXPECT_EQ(ValuesOf<std::int16_t>(user.ReadScalar(0, 0).bytes), std::vector<std::int16_t>{1});
  // String samples come back in the strings member, not in bytes.
  EXPECT_EQ(user.ReadScalar(1, 0).strings, std::vector<std::string>{"hello"});
}

TEST(ReaderArchive, ExampleCSamplingsAndArchiveMetadata) {
  const auto bytes = LoadFixture("alembic-examples/example_c_features.abc");
  const ArchiveReader archive(bytes);
  EXPECT_EQ(archive.Metadata().Get("Alpha"), "x");
  EXPECT_EQ(archive.Metadata().Get("zeta"), "1");
  const std::vector<abc::TimeSampling> samplings = StoredTimeSamplings(bytes);
  // samplings[0] is not examined here; only the three added samplings are checked.
  ASSERT_EQ(samplings.size(), 4u);
  EXPECT_EQ(samplings[1].max_samples, 5u);
  // Compared with exact equality, so the stored double must equal the quotient computed here bit
  // for bit.
  EXPECT_EQ(samplings[1].time_per_cycle, 1.0 / 24.0);
  EXPECT_EQ(samplings[1].stored_times, std::vector<double>{1.0});
  EXPECT_EQ(samplings[2].stored_times, (std::vector<double>{0.0, 0.25}));
  // Checked exactly, like the other cycle times.
  EXPECT_EQ(samplings[3].time_per_cycle, DBL_MAX / 32.0);
  EXPECT_EQ(samplings[3].stored_times, (std::vector<double>{0.0, 0.5, 3.0}));
}

TEST(ReaderArchive, ExampleCRepeatedScalarSamples) {
  const auto bytes = LoadFixture("alembic-examples/example_c_features.abc");
  const ArchiveReader archive(bytes);
  const ObjectReader obj = archive.Top().Child(0);
  // A 300-character metadata value must come back whole.
  EXPECT_EQ(obj.Metadata().Get("long"), std::string(300, 'L'));
  const CompoundReader props = obj.Properties();

  const abc::PropertyHeader& seq = *props.Find("seq");
  EXPECT_EQ(seq.time_sampling_index, 1u);
  // With the series {1, 1, 2, 2, 3}, sample 2 is the first that differs from the one before it and
  // sample 4 the last, which gives these two indices.
  EXPECT_EQ(seq.first_changed, 2u);
  EXPECT_EQ(seq.last_changed, 4u);
  EXPECT_FALSE(seq.IsConstant());
  EXPECT_EQ(ScalarInt32Series(props, "seq"), (std::vector<std::int32_t>{1, 1, 2, 2, 3}));
  // "tail" changes only at sample 1 and then repeats; "late" changes only at its final sample.
  // Each repeated sample must still read back its value.
  EXPECT_EQ(ScalarInt32Series(props, "tail"), (std::vector<std::int32_t>{5, 6, 6}));
  EXPECT_EQ(ScalarInt32Series(props, "late"), (std::vector<std::int32_t>{4, 4, 9}));
  EXPECT_EQ(ScalarInt32Series(props, "constant"), (std::vector<std::int32_t>{8, 8, 8}));
  EXPECT_TRUE(props.Find("constant")->IsConstant());
  // A 300-character property name is looked up and read like any short one.
  EXPECT_EQ(ScalarInt32Series(props, std::string(300, 'n')), std::vector<std::int32_t>{1});

  const auto never = props.IndexOf("never");
  ASSERT_TRUE(never.has_value());
  // The property exists in the header list but has no samples.
  EXPECT_EQ(props.Header(*never).num_samples, 0u);
  // Reading its sample 0 must throw; FAIL marks the case where the read returns instead.
  try {
    (void)props.ReadScalar(*never, 0);
    FAIL() << "a property without samples was read";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Alembic property has no samples: never");
  }
}

TEST(ReaderArchive, ExampleCArraysStringsAndDims) {
  const auto bytes = LoadFixture("alembic-examples/example_c_features.abc");
  const ArchiveReader archive(bytes);
  const CompoundReader props = archive.Top().Child(0).Properties();

  // Shared data block read under two PODs.
  EXPECT_EQ(ValuesOf<float>(props.ReadArray(*props.IndexOf("dupA"), 0).bytes), (std::vector<float>{1, 2}));
  // dupB reads the same bytes as dupA under uint32, so the expected values are the bit patterns of
  // dupA's two floats.
  EXPECT_EQ(ValuesOf<std::uint32_t>(props.ReadArray(*props.IndexOf("dupB"), 0).bytes),
            (std::vector<std::uint32_t>{0x3f800000u, 0x40000000u}));

  const std::size_t varying = *props.IndexOf("varying");
  // The element count is taken per sample: here 1, then 2, then 0.
  EXPECT_EQ(props.ReadArray(varying, 0).num_elements, 1u);
  EXPECT_EQ(props.ReadArray(varying, 1).num_elements, 2u);
  EXPECT_EQ(props.ReadArray(varying, 2).num_elements, 0u);

  const std::size_t strs = *props.IndexOf("strs");
  // An empty string is kept as its own element, so three elements come back.
  EXPECT_EQ(props.ReadArray(strs, 0).strings, (std::vector<std::string>{"a", "bc", ""}));
  // An empty string array still carries one dimension, of length 0.
  const abc::ArraySample empty = props.ReadArray(strs, 1);
  EXPECT_TRUE(empty.strings.empty());
  EXPECT_EQ(empty.dims, std::vector<std::uint64_t>{0});

  // The wstring digest collision: w2 references w's block.
  EXPECT_EQ(props.ReadScalar(*props.IndexOf("w"), 0).wide_strings, std::vector<std::u32string>{U"h\u00e9"});
  // w2 shares w's stored block, so both read the same wide string.
  EXPECT_EQ(props.ReadScalar(*props.IndexOf("w2"), 0).wide_strings, std::vector<std::u32string>{U"h\u00e9"});

  const abc::ArraySample rank2 = props.ReadArray(*props.IndexOf("rank2"), 0);
  // For rank 2, num_elements is the product of the dims: 2 × 3 = 6.
  EXPECT_EQ(rank2.dims, (std::vector<std::uint64_t>{2, 3}));
  EXPECT_EQ(rank2.num_elements, 6u);
  EXPECT_EQ(ValuesOf<float>(rank2.bytes), (std::vector<float>{1, 2, 3, 4, 5, 6}));

  const CompoundReader sub = props.Compound("sub");
  ASSERT_TRUE(sub.Valid());
  // The compound's metadata is read from the header in its parent.
  EXPECT_EQ(props.Find("sub")->metadata.Get("kind"), "sub");
  ASSERT_EQ(sub.NumProperties(), 1u);
  EXPECT_EQ(sub.Header(0).data_type, (DataType{Pod::Bool, 1}));
  // A bool sample is read as a single byte holding 1.
  EXPECT_EQ(ValuesOf<std::uint8_t>(sub.ReadScalar(0, 0).bytes), std::vector<std::uint8_t>{1});
}

TEST(ReaderArchive, ExampleCInstanceResolvesToTarget) {
  const auto bytes = LoadFixture("alembic-examples/example_c_features.abc");
  const ArchiveReader archive(bytes);
  const ObjectReader top = archive.Top();
  // Child 2 is the instance and child 1 its target.
  ASSERT_EQ(top.NumChildren(), 3u);
  const ObjectReader target = top.Child(1);
  const ObjectReader instance = top.Child(2);
  EXPECT_TRUE(instance.Valid());
  // The target's header: its (empty) metadata, not isInstance=1.
  EXPECT_EQ(instance.Metadata().Get("isInstance"), "");
  // The instance hands back the target's metadata object itself, compared by address.
  EXPECT_EQ(&instance.Metadata(), &target.Metadata());
  EXPECT_EQ(instance.NumChildren(), 0u);
  EXPECT_EQ(instance.Properties().NumProperties(), 0u);
}

TEST(ReaderArchive, ExampleDRepeatedArraysWithStoredDims) {
  const auto bytes = LoadFixture("alembic-examples/example_d_repeats.abc");
  const ArchiveReader archive(bytes);
  const CompoundReader props = archive.Top().Child(0).Properties();
  const std::size_t s = *props.IndexOf("s");
  // Samples 2 and 4 repeat the samples before them; every index must still produce its full string
  // list.
  const std::vector<std::vector<std::string>> expected = {{"A"}, {"B", "b"}, {"B", "b"}, {"C"}, {"C"}};
  ASSERT_EQ(props.Header(s).num_samples, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(props.ReadArray(s, i).strings, expected[i]) << i;
  // "ab" must read back the same as a scalar wide string, a scalar string and an array string.
  EXPECT_EQ(props.ReadScalar(*props.IndexOf("w2"), 0).wide_strings, std::vector<std::u32string>{U"ab"});
  EXPECT_EQ(props.ReadScalar(*props.IndexOf("s1"), 0).strings, std::vector<std::string>{"ab"});
  EXPECT_EQ(props.ReadArray(*props.IndexOf("s2"), 0).strings, std::vector<std::string>{"ab"});
}

TEST(ReaderArchive, EmptyArchiveHasOnlyTheTop) {
  const auto bytes = LoadFixture("alembic-examples/example_empty.abc");
  const ArchiveReader archive(bytes);
  EXPECT_EQ(archive.Top().NumChildren(), 0u);
  EXPECT_EQ(archive.Top().Properties().NumProperties(), 0u);
  // at(0) throws if no sampling is stored at all; the only sampling of an empty archive reports
  // zero samples.
  EXPECT_EQ(StoredTimeSamplings(bytes).at(0).max_samples, 0u);
}

// Default-constructed readers answer every query with an empty result instead of failing.
TEST(ReaderArchive, InvalidHandlesAreEmpty) {
  const ObjectReader object;
  EXPECT_FALSE(object.Valid());
  EXPECT_EQ(object.NumChildren(), 0u);
  EXPECT_FALSE(object.Properties().Valid());
  // An invalid object's metadata equals a default-constructed MetaData.
  EXPECT_TRUE(object.Metadata() == abc::MetaData());
  const CompoundReader compound;
  EXPECT_EQ(compound.NumProperties(), 0u);
  EXPECT_EQ(compound.Find("x"), nullptr);
  EXPECT_FALSE(compound.Compound("x").Valid());
}

}  // namespace
