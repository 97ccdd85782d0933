// Transform samples: the operation stack folded into one matrix exactly as the reference
// library computes it, the inherits flag, and the refusals for malformed stacks.

#include "abc_reader/reader_errors.h"
#include "abc_reader/schema_match.h"
#include "abc_reader/xform_reader.h"

#include "abc_reader/raw_archive.h"
#include "abc_reader/test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using abc::DataType;
using abc::Pod;
using abc::PropertyType;
using namespace reader_test;

using Rows = std::vector<std::vector<double>>;

// Each optional field that is empty leaves its child out of ".xform", which the missing-pieces
// test uses for its defaults. vals_as_array stores ".vals" as an array property of extent 1
// instead of a scalar whose extent is the value count. vals_pod changes only the declared type, so
// a Float32 case still stores eight-byte doubles.
struct XformProperties {
  std::optional<std::vector<std::uint8_t>> ops;
  std::optional<std::vector<double>> vals;
  std::optional<bool> inherits;
  bool vals_as_array = false;
  Pod vals_pod = Pod::Float64;
};

// An archive whose only object "xf" is a transform with the given ".xform" children.
std::vector<std::byte> XformArchive(const XformProperties& p) {
  // Blocks are built bottom-up: each Compound or Object call takes references to what it holds and
  // returns the reference its parent takes, and Finish takes the top object.
  RawArchive raw;
  std::vector<RawProperty> children;
  if (p.inherits) {
    // The inherits flag is a one-byte Bool scalar holding '\1' for true and '\0' for false.
    children.push_back({".inherits", PropertyType::Scalar, {Pod::Bool, 1}, "",
                        ScalarSamples(raw, std::string(1, *p.inherits ? '\1' : '\0'))});
  }
  if (p.ops) {
    // The op codes are copied byte for byte into the sample, and the extent is the number of ops,
    // so one sample holds the whole stack.
    const std::string codes(p.ops->begin(), p.ops->end());
    children.push_back({".ops", PropertyType::Scalar, {Pod::Uint8, static_cast<std::uint8_t>(codes.size())}, "",
                        ScalarSamples(raw, codes)});
  }
  if (p.vals) {
    // Eight bytes per value, copied from the doubles as they lie in memory, whatever vals_pod
    // declares.
    std::string values(p.vals->size() * 8, '\0');
    std::memcpy(values.data(), p.vals->data(), values.size());
    const auto extent = static_cast<std::uint8_t>(p.vals->size());
    children.push_back(p.vals_as_array
                           ? RawProperty{".vals", PropertyType::Array, {p.vals_pod, 1}, "", ArraySamples(raw, values)}
                           : RawProperty{".vals", PropertyType::Scalar, {p.vals_pod, extent}, "", ScalarSamples(raw, values)});
  }
  // ".xform" carries the schema metadata and the object's schemaObjTitle names it; the 0 given to
  // the outer Object means the top object has no properties.
  const std::uint64_t xform = Compound(raw, children);
  const std::uint64_t props = Compound(raw, {{".xform", PropertyType::Compound, {}, "schema=AbcGeom_Xform_v3", xform}});
  const std::string metadata = "schema=AbcGeom_Xform_v3;schemaObjTitle=AbcGeom_Xform_v3:.xform";
  return raw.Finish(Object(raw, 0, {{"xf", metadata, Object(raw, props, {})}}));
}

// IsXformObject is only an EXPECT, so a failed match is reported and the sample is still read;
// exceptions from ReadXformSample reach the caller, which the refusal test relies on.
abc::XformSample ReadFirst(const std::vector<std::byte>& file) {
  const abc::ArchiveReader archive(file);
  const abc::ObjectReader object = archive.Top().Child(0);
  EXPECT_TRUE(abc::IsXformObject(object.Metadata()));
  return abc::ReadXformSample(object);
}

// Entries are compared as bit patterns, so a rounding difference in the last bit, or -0 against 0,
// fails and is reported with its row and column.
void ExpectRows(const Imath::M44d& m, const Rows& rows, const std::string& what) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(m[i][j]), std::bit_cast<std::uint64_t>(rows[i][j]))
          << what << " [" << i << "][" << j << "] " << m[i][j] << " vs " << rows[i][j];
    }
  }
}

// The operation sits in the high nibble; the low nibble is a hint the reader ignores, as the "hint
// bits ignored" case shows with kTranslate | 3.
constexpr std::uint8_t kScale = 0x00, kTranslate = 0x10, kRotate = 0x20, kMatrix = 0x30, kRotateX = 0x40,
                       kRotateY = 0x50, kRotateZ = 0x60;
// The small nonzero cosine a 90-degree rotation leaves where the exact value is 0; kTwiceCos90 is
// twice it, as a scale of 2 turns it.
constexpr double kCos90 = 6.123233995736766e-17;
constexpr double kTwiceCos90 = 1.2246467991473532e-16;

// Rows are stored with the translation in the last row. Values are consumed in stack order:
// "translate rotateZ scale" takes 3 values, then 1 angle, then 3 scale factors, 7 in all. In
// "rotateX translate" the later translation (0, 0, 1) comes out rotated to (0, -1, kCos90).
TEST(ReaderXform, ReferenceMatrices) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> ops;
    std::vector<double> vals;
    Rows rows;
  };
  const Case cases[] = {
      {"translate", {kTranslate}, {1, 2, 3}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}},
      {"rotateZ 90", {kRotateZ}, {90}, {{kCos90, 1, 0, 0}, {-1, kCos90, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"scale", {kScale}, {2, 2, 2}, {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}},
      {"translate rotateZ scale", {kTranslate, kRotateZ, kScale}, {1, 2, 3, 90, 2, 2, 2},
       {{kTwiceCos90, 2, 0, 0}, {-2, kTwiceCos90, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}},
      {"translate rotate scale", {kTranslate, kRotate, kScale}, {1, 2, 3, 0, 0, 1, 90, 2, 3, 4},
       {{kTwiceCos90, 2, 0, 0}, {-3, 1.8369701987210297e-16, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}},
      {"rotateX translate", {kRotateX, kTranslate}, {90, 0, 0, 1},
       {{1, 0, 0, 0}, {0, kCos90, 1, 0}, {0, -1, kCos90, 0}, {0, -1, kCos90, 1}}},
      {"rotateX 45", {kRotateX}, {45},
       {{1, 0, 0, 0}, {0, 0.70710678118654757, 0.70710678118654746, 0}, {0, -0.70710678118654746, 0.70710678118654757, 0},
        {0, 0, 0, 1}}},
      {"rotateY 30", {kRotateY}, {30},
       {{0.86602540378443871, 0, -0.49999999999999994, 0}, {0, 1, 0, 0}, {0.49999999999999994, 0, 0.86602540378443871, 0},
        {0, 0, 0, 1}}},
      {"rotate (1,1,0) 30", {kRotate}, {1, 1, 0, 30},
       {{0.9330127018922193, 0.066987298107780632, -0.35355339059327368, 0},
        {0.066987298107780632, 0.9330127018922193, 0.35355339059327368, 0},
        {0.35355339059327368, -0.35355339059327368, 0.86602540378443871, 0},
        {0, 0, 0, 1}}},
      {"matrix", {kMatrix}, {1, 0.75, 0, 0.5, 0, 1, 0, 0.25, 0, 0, 1, 0.125, 1, 2, 3, 2},
       {{1, 0.75, 0, 0.5}, {0, 1, 0, 0.25}, {0, 0, 1, 0.125}, {1, 2, 3, 2}}},
      {"zero axis", {kRotate}, {0, 0, 0, 30},
       {{0.86602540378443871, 0, 0, 0}, {0, 0.86602540378443871, 0, 0}, {0, 0, 0.86602540378443871, 0}, {0, 0, 0, 1}}},
      {"hint bits ignored", {kTranslate | 3}, {1, 2, 3}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}},
      {"extra values ignored", {kTranslate}, {1, 2, 3, 4}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}},
  };
  for (const Case& c : cases) {
    // Every case stores inherits as true and the values as a Float64 scalar.
    const abc::XformSample sample = ReadFirst(XformArchive({c.ops, c.vals, true}));
    ExpectRows(sample.matrix, c.rows, c.what);
    EXPECT_TRUE(sample.inherits) << c.what;
  }
}

// With nothing stored the matrix is the identity and inherits is true. Values without ops change
// nothing. Ops without values read zeros, so translate(0) then scale(0) leaves only the final 1.
TEST(ReaderXform, MissingPiecesKeepTheLibraryDefaults) {
  const Rows identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const Rows zero_scale = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  struct Case {
    const char* what;
    XformProperties properties;
    Rows rows;
    bool inherits;
  };
  const Case cases[] = {
      {"nothing", {}, identity, true},
      {"values without ops", {std::nullopt, std::vector<double>{5, 6, 7}, true}, identity, true},
      {"ops without values start at zero", {std::vector<std::uint8_t>{kTranslate, kScale}, std::nullopt, true}, zero_scale, true},
      {"inherits false", {std::vector<std::uint8_t>{kTranslate}, std::vector<double>{5, 6, 7}, false},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}, false},
      {"values as an array", {std::vector<std::uint8_t>{kTranslate}, std::vector<double>{5, 6, 7}, true, true},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}, true},
  };
  for (const Case& c : cases) {
    const abc::XformSample sample = ReadFirst(XformArchive(c.properties));
    ExpectRows(sample.matrix, c.rows, c.what);
    EXPECT_EQ(sample.inherits, c.inherits) << c.what;
  }
}

// Unknown op codes 7 and 15 and a translate given only two of its three values are reported as a
// damaged archive; a Float32 ".vals" gets the type-mismatch message instead.
TEST(ReaderXform, MalformedStacksAreRefused) {
  struct Case {
    const char* what;
    XformProperties properties;
    std::string error;
  };
  const std::string damaged(abc::kDamagedArchive);
  const Case cases[] = {
      {"op code 7", {std::vector<std::uint8_t>{0x70}, std::vector<double>{1}, true}, damaged},
      {"op code 15", {std::vector<std::uint8_t>{0xf0}, std::vector<double>{1}, true}, damaged},
      {"fewer values than channels", {std::vector<std::uint8_t>{kTranslate}, std::vector<double>{1, 2}, true}, damaged},
      {"float32 values", {std::vector<std::uint8_t>{kRotateX}, std::vector<double>{1}, true, false, Pod::Float32},
       "Alembic property type does not match: .vals"},
  };
  for (const Case& c : cases) {
    // The error stays empty when nothing is thrown, so a stack that is wrongly accepted fails the
    // comparison instead of passing silently.
    std::string error;
    try {
      (void)ReadFirst(XformArchive(c.properties));
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// The metadata still names ".xform" as the schema title, but the object is given no properties, so
// reading must throw; FAIL() catches a read that returns.
TEST(ReaderXform, ObjectWithoutSchemaCompound) {
  RawArchive raw;
  const auto file = raw.Finish(Object(raw, 0, {{"xf", "schemaObjTitle=AbcGeom_Xform_v3:.xform", Object(raw, 0, {})}}));
  const abc::ArchiveReader archive(file);
  try {
    (void)abc::ReadXformSample(archive.Top().Child(0));
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Missing Alembic property: .xform");
  }
}

// Every transform of an archive in walk order, with its matrix and flag.
std::vector<abc::XformSample> TransformsOf(const std::string& name) {
  const auto bytes = LoadFixture(name);
  const abc::ArchiveReader archive(bytes);
  std::vector<abc::XformSample> found;
  // Walk order is pre-order, so a parent transform comes before its children; in xform_nested the
  // translation precedes the scaling.
  for (const abc::ObjectReader& object : ObjectsInWalkOrder(archive)) {
    if (abc::IsXformObject(object.Metadata())) found.push_back(abc::ReadXformSample(object));
  }
  return found;
}

// Both helpers use the same layout as ReferenceMatrices: the translation in the last row and the
// scale factors on the diagonal.
Rows Translation(double x, double y, double z) { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}; }
Rows Scaling(double x, double y, double z) { return {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}; }

TEST(ReaderXform, ArchivesFromOtherTools) {
  struct Case {
    const char* file;
    std::vector<Rows> matrices;
    std::vector<bool> inherits;
  };
  const Case cases[] = {
      {"import/xform_translate.abc", {Translation(1, 2, 3)}, {true}},
      {"import/xform_nested.abc", {Translation(10, 20, 30), Scaling(2, 3, 4)}, {true, true}},
      {"import/xform_no_inherit.abc", {Translation(100, 200, 300), Translation(1, 2, 3), Scaling(2, 2, 2)},
       {true, false, true}},
      {"import/anim_xform.abc", {Translation(1, 0, 0)}, {true}},
  };
  for (const Case& c : cases) {
    const std::vector<abc::XformSample> found = TransformsOf(c.file);
    // ASSERT stops a case whose count differs, so the loop below never indexes past either list.
    ASSERT_EQ(found.size(), c.matrices.size()) << c.file;
    for (std::size_t i = 0; i < found.size(); ++i) {
      ExpectRows(found[i].matrix, c.matrices[i], c.file);
      EXPECT_EQ(found[i].inherits, c.inherits[i]) << c.file << " " << i;
    }
  }
}

}  // namespace
