/*
 * Tests ValidateGroomDocument, which checks a groom document and either throws the first failure's
 * message or returns a CheckedGroom of converted strands and attributes. It checks positions and
 * strand counts, the coordinate convention, the three groom_ attribute collections and the
 * declared counts. Most cases are JSON texts run through Check, once as ParseGroom builds them and
 * once as plain objects, and both must give the same message; the order of the cases pins which
 * check comes first. The later tests build columns of numbers in memory, as NumberBlocks of every
 * number type in strided layouts and in the other storages that Storages lists. Each replaces a
 * parsed array, and each must give the same message as that array and, when validation passes, the
 * same conversion.
 */
#include "groom/validation.h"

#include "support/json_text.h"
#include "groom/column.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "support/made_doubles.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace groom {
namespace {

using test_support::CompactText;
using test_support::ParseGroom;
using test_support::ParseObject;

// The empty text that ValidationMessage yields when validation does not throw.
constexpr const char* kPass = "";
constexpr const char* kNotInt32 = "Attribute must contain signed 32-bit integral numbers";
constexpr const char* kConvention = "Export requires explicit Unreal centimeter coordinate convention";
constexpr const char* kLength = "Attribute length differs from its domain";

// The returned CheckedGroom is discarded because only the message is compared here.
std::string ValidationMessage(const Groom& groom) {
  return test_support::MessageOf([&] { (void)ValidateGroomDocument(groom); });
}

// Two strands (S = 2) of two and three points (N = 5), then `extra` members.
std::string Document(const std::string& extra = "") {
  std::string text = R"({"positions":[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[2,1,0]],"counts":[2,3],)"
                     R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM")";
  // Extra members follow the base ones, so a repeated name in `extra` is the later member, which
  // the first-member-wins cases rely on.
  if (!extra.empty()) text += "," + extra;
  return text + "}";
}

// Positions, counts and coordinates given explicitly.
std::string Shape(const std::string& positions, const std::string& counts,
                  const std::string& coordinates = R"("UE_ASSET_Z_UP_LEFT_HANDED_CM")") {
  return R"({"positions":)" + positions + R"(,"counts":)" + counts + R"(,"coordinates":)" + coordinates + "}";
}

// Each helper appends one collection object holding the given attribute members.
std::string Points(const std::string& attributes) { return Document(R"("point_attributes":{)" + attributes + "}"); }
std::string Strands(const std::string& attributes) { return Document(R"("strand_attributes":{)" + attributes + "}"); }
std::string Grooms(const std::string& attributes) { return Document(R"("groom_attributes":{)" + attributes + "}"); }

struct Case {
  const char* what;
  std::string document;
  std::string message;
};

// Each document is validated as `write` reads it, its bulk arrays as columns where they fit,
// and as plain values: both must give the case's message.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The first run uses ParseGroom, which may store bulk arrays as columns; the second wraps the
    // plain parsed object.
    EXPECT_EQ(ValidationMessage(ParseGroom(c.document)), c.message) << c.what << "\n" << c.document;
    EXPECT_EQ(ValidationMessage(Groom{ParseObject(c.document)}), c.message) << c.what << " (plain)\n" << c.document;
  }
}

// The order of the checks is pinned here. Positions come before counts, and each count is
// converted and then checked against 2 before the next one, so [1,2.5] and [2.5,1] fail
// differently. The sum is compared before position shapes. Three valid int32 counts summing to
// 2147483647 + 2147483647 + 2 = 2^32 would wrap to 0 in 32 bits and match the zero points of [],
// so they must still mismatch.
TEST(ValidateGroomDocument, PositionsAndCounts) {
  Check({
      {"smallest document", Shape("[[0,0,0],[1,1,1]]", "[2]"), kPass},
      {"valid base", Document(), kPass},
      {"empty object", "{}", "Missing positions"},
      {"positions object", Shape("{}", "[2]"), "Missing positions"},
      {"positions null before missing counts", R"({"positions":null})", "Missing positions"},
      {"counts absent", R"({"positions":[]})", "Missing strand counts"},
      {"counts empty", Shape("[]", "[]"), "Missing strand counts"},
      {"counts string", Shape("[]", R"("2")"), "Missing strand counts"},
      {"counts one", Shape("[[0,0,0]]", "[1]"), "Every strand needs at least two points"},
      {"counts zero", Shape("[]", "[0]"), "Every strand needs at least two points"},
      {"counts negative", Shape("[]", "[-5]"), "Every strand needs at least two points"},
      {"count 2.0", Shape("[[0,0,0],[1,1,1]]", "[2.0]"), kPass},
      {"count 2e0", Shape("[[0,0,0],[1,1,1]]", "[2e0]"), kPass},
      {"count 2.5", Shape("[[0,0,0],[1,1,1]]", "[2.5]"), kNotInt32},
      {"count string", Shape("[[0,0,0],[1,1,1]]", R"(["2"])"), kNotInt32},
      {"count pair", Shape("[[0,0,0],[1,1,1]]", "[[2,2]]"), kNotInt32},
      {"count pair after a count", Shape("[[0,0,0],[1,1,1]]", "[2,[2,2]]"), kNotInt32},
      {"count beyond int32", Shape("[]", "[2147483648]"), kNotInt32},
      {"bad count after a short one", Shape("[]", "[1, 2.5]"), "Every strand needs at least two points"},
      {"short count after a bad one", Shape("[]", "[2.5, 1]"), kNotInt32},
      {"sum too small", Shape("[[0,0,0],[1,1,1],[2,2,2]]", "[2]"), "Strand counts do not match point count"},
      {"sum too large", Shape("[[0,0,0],[1,1,1]]", "[2,2]"), "Strand counts do not match point count"},
      {"int32 counts sum beyond int32",
       Shape("[]", "[2147483647,2147483647,2]"), "Strand counts do not match point count"},
      {"mismatch wins over a malformed position", Shape("[[0,0],[1,1,1],[2,2,2]]", "[2]"),
       "Strand counts do not match point count"},
      {"first counts member is used", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"counts":[],)"
                                      R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})", kPass},
      {"first positions member is used", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"positions":[],)"
                                         R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})", kPass},
      {"a later positions member does not stand in", R"({"positions":1,"counts":[2],"positions":[[0,0,0],[1,1,1]]})",
       "Missing positions"},
  });
}

// Each position element is checked fully, shape and then x, y, z in order, before the next
// element. So [1,2,1e7] fails on the number before the later pair, and in [1e7,2,"z"] the
// implausible x is reported before the string z.
TEST(ValidateGroomDocument, PositionElements) {
  Check({
      {"pair", Shape("[[1,2],[1,1,1]]", "[2]"), "Positions must be XYZ triples"},
      {"quadruple", Shape("[[1,2,3,4],[1,1,1]]", "[2]"), "Positions must be XYZ triples"},
      {"not an array", Shape(R"([[1,2,3],"abc"])", "[2]"), "Positions must be XYZ triples"},
      {"string coordinate", Shape(R"([[1,2,"3"],[1,1,1]])", "[2]"), "Attribute must contain numbers"},
      {"null coordinate", Shape("[[null,2,3],[1,1,1]]", "[2]"), "Attribute must contain numbers"},
      {"implausible", Shape("[[1,2,1e7],[1,1,1]]", "[2]"), "Non-finite or implausible coordinate/attribute"},
      {"infinite", Shape("[[1,2,3],[1,2e308,1]]", "[2]"), "Non-finite or implausible coordinate/attribute"},
      {"bound is inclusive", Shape("[[1000000,-1000000,0],[1,1,1]]", "[2]"), kPass},
      // One element is checked completely before the next one's shape.
      {"numbers before next shape", Shape("[[1,2,1e7],[1,2]]", "[2]"),
       "Non-finite or implausible coordinate/attribute"},
      {"shape before next numbers", Shape("[[1,2],[1,2,1e7]]", "[2]"), "Positions must be XYZ triples"},
      {"x before z", Shape(R"([[1e7,2,"z"],[1,1,1]])", "[2]"), "Non-finite or implausible coordinate/attribute"},
  });
}

// The convention must equal one of two exact tokens; case, a trailing NUL and non-strings are
// refused. It is checked only after positions, and only the first "coordinates" member counts.
TEST(ValidateGroomDocument, CoordinateConvention) {
  const std::string two = "[[0,0,0],[1,1,1]]";
  Check({
      {"target mesh token", Shape(two, "[2]", R"("UE_TARGET_MESH_LOCAL_Z_UP_LEFT_HANDED_CM")"), kPass},
      {"absent", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2]})", kConvention},
      {"lower case", Shape(two, "[2]", R"("ue_asset_z_up_left_handed_cm")"), kConvention},
      {"unspecified", Shape(two, "[2]", R"("ALEMBIC_FILE_SPACE_UNSPECIFIED")"), kConvention},
      {"number", Shape(two, "[2]", "1"), kConvention},
      {"trailing NUL", Shape(two, "[2]", R"("UE_ASSET_Z_UP_LEFT_HANDED_CM\u0000")"), kConvention},
      {"positions first", Shape("[[0,0],[1,1,1]]", "[2]", "1"), "Positions must be XYZ triples"},
      {"first token is used", Document(R"("coordinates":"x")"), kPass},
      {"first of two tokens refused", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"coordinates":"x",)"
                                      R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM"})", kConvention},
  });
}

// Collections must be objects, and attribute names must start with the exact bytes "groom_".
// Lengths must be N = 5 for point attributes, S = 2 for strand attributes, and a one-element array
// for groom attributes. Names and lengths are checked member by member. The point collection is
// checked before the strand collection whatever their order in the document. The elements of
// ordinary attributes are not examined at this stage.
TEST(ValidateGroomDocument, Collections) {
  Check({
      {"point collection array", Document(R"("point_attributes":[])"), "Attribute collections must be objects"},
      {"groom collection null", Document(R"("groom_attributes":null)"), "Attribute collections must be objects"},
      {"empty collections", Document(R"("point_attributes":{},"strand_attributes":{},"groom_attributes":{})"), kPass},
      {"prefix alone is a name", Points(R"("groom_":[1])"), kLength},
      {"prefix alone with its length", Points(R"("groom_":[1,2,3,4,5])"), kPass},
      {"upper case prefix", Points(R"("Groom_x":[1,2,3,4,5])"), "Only groom_ attributes are accepted"},
      {"short name", Strands(R"("groom":[1,2])"), "Only groom_ attributes are accepted"},
      {"empty name", Grooms(R"("":[1])"), "Only groom_ attributes are accepted"},
      {"NUL inside the prefix", Grooms(R"("groo\u0000m_x":[1])"), "Only groom_ attributes are accepted"},
      {"NUL after the prefix", Grooms(R"("groom_\u0000":[1])"), kPass},
      {"point attribute with S values", Points(R"("groom_x":[1,2])"), kLength},
      {"strand attribute with N values", Strands(R"("groom_x":[1,2,3,4,5])"), kLength},
      {"strand attribute with S values", Strands(R"("groom_x":[1,2])"), kPass},
      {"bare groom value", Grooms(R"("groom_x":1)"), kLength},
      {"two groom values", Grooms(R"("groom_x":[1,2])"), kLength},
      {"empty groom array", Grooms(R"("groom_x":[])"), kLength},
      {"length before the next name", Points(R"("groom_x":[1],"bad":[1,2,3,4,5])"), kLength},
      {"name before the next length", Points(R"("bad":[1,2,3,4,5],"groom_x":[1])"),
       "Only groom_ attributes are accepted"},
      {"point collection before strand collection",
       Document(R"("strand_attributes":{"bad":[1,2]},"point_attributes":{"groom_x":[1]})"), kLength},
      {"elements of ordinary attributes are not examined",
       Points(R"("groom_color":[null,"x",[1],{},2e308])"), kPass},
      {"unknown root members are not examined", Document(R"("format":[],"version":"x","other":{"a":null})"), kPass},
      {"first collection of a name is used", Document(R"("point_attributes":{},"point_attributes":[])"), kPass},
      {"a later collection of a name is not examined",
       Document(R"("strand_attributes":{"groom_x":[1,2]},"strand_attributes":{"bad":[1]})"), kPass},
      {"first of two collections refused", Document(R"("groom_attributes":1,"groom_attributes":{})"),
       "Attribute collections must be objects"},
  });
}

// Widths convert as plausible floats and must not be negative after rounding, so -1e-50 becomes
// -0.0 and passes while -0.001 fails. Guides convert as strict int32 and must then be 0 or 1.
// Basis and curve types are compared exactly, and their message names the collection and the
// index. Only the exact special names get these rules.
TEST(ValidateGroomDocument, SpecialAttributes) {
  Check({
      {"widths zero and negative zero", Points(R"("groom_width":[0,-0.0,1,2.5,1000000])"), kPass},
      {"negative width", Strands(R"("groom_width":[1,-0.001])"), "Negative groom width"},
      {"width rounding to negative zero", Grooms(R"("groom_width":[-1e-50])"), kPass},
      {"width string", Grooms(R"("groom_width":["1"])"), "Attribute must contain numbers"},
      {"width pairs", Strands(R"("groom_width":[[1,2],[3,4]])"), "Attribute must contain numbers"},
      {"width implausible", Grooms(R"("groom_width":[1e7])"), "Non-finite or implausible coordinate/attribute"},
      {"guides", Strands(R"("groom_guide":[1.0,0])"), kPass},
      {"guide two", Strands(R"("groom_guide":[0,2])"), "groom_guide must be 0 or 1"},
      {"guide minus one", Grooms(R"("groom_guide":[-1])"), "groom_guide must be 0 or 1"},
      {"guide true", Strands(R"("groom_guide":[true,0])"), kNotInt32},
      {"guide fraction", Strands(R"("groom_guide":[0.5,0])"), kNotInt32},
      {"guide pairs", Strands(R"("groom_guide":[[0,1],[1,0]])"), kNotInt32},
      {"point guide same rule", Points(R"("groom_guide":[0,1,0,1,3])"), "groom_guide must be 0 or 1"},
      {"curve attributes", Grooms(R"("groom_basis_type":["NoBasis"],"groom_curve_type":["Linear"])"), kPass},
      {"basis type Linear", Grooms(R"("groom_basis_type":["Linear"])"),
       "Unsupported groom_basis_type at groom_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"curve type NoBasis", Grooms(R"("groom_curve_type":["NoBasis"])"),
       "Unsupported groom_curve_type at groom_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"curve type number", Strands(R"("groom_curve_type":["Linear",1])"),
       "Unsupported groom_curve_type at strand_attributes index 1; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"basis type fourth point", Points(R"("groom_basis_type":["NoBasis","NoBasis","NoBasis","Bezier","x"])"),
       "Unsupported groom_basis_type at point_attributes index 3; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"basis type with NUL", Grooms(R"("groom_basis_type":["NoBasis\u0000"])"),
       "Unsupported groom_basis_type at groom_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"special names are exact", Grooms(R"("groom_Width":[-1],"groom_guide_":[5])"), kPass},
      {"first bad element wins", Strands(R"("groom_width":[-1,"x"])"), "Negative groom width"},
  });
}

// Declared counts go through ReadDeclaredCount, so 2.0, 5e0, -2, strings and null all differ. The
// strand count is checked before the point count, and both come after the attributes and the
// convention.
TEST(ValidateGroomDocument, DeclaredCounts) {
  Check({
      {"both declared", Document(R"("strand_count":2,"point_count":5)"), kPass},
      {"strand count 2.0", Document(R"("strand_count":2.0)"), "Declared strand count differs"},
      {"strand count -2", Document(R"("strand_count":-2)"), "Declared strand count differs"},
      {"strand count string", Document(R"("strand_count":"2")"), "Declared strand count differs"},
      {"strand count is S, not N", Document(R"("strand_count":5)"), "Declared strand count differs"},
      {"point count is N, not S", Document(R"("point_count":2)"), "Declared point count differs"},
      {"point count 5e0", Document(R"("point_count":5e0)"), "Declared point count differs"},
      {"point count null", Document(R"("point_count":null)"), "Declared point count differs"},
      {"strand before point", Document(R"("point_count":1,"strand_count":1)"), "Declared strand count differs"},
      {"attributes before counts", Document(R"("strand_count":1,"groom_attributes":{"x":[1]})"),
       "Only groom_ attributes are accepted"},
      {"convention before counts", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"strand_count":7})", kConvention},
      {"first declared count is used", Document(R"("point_count":5,"point_count":4)"), kPass},
      {"first of two declared counts refused", Document(R"("strand_count":1,"strand_count":2)"),
       "Declared strand count differs"},
  });
}

// The point limit looks at the length only, before any count or coordinate. The positions are
// one row repeated (a column of row stride 0), so the test holds no 20 million values.
TEST(ValidateGroomDocument, PointLimit) {
  // One row of three zero doubles; with row stride 0 and component stride 8, every row reads the
  // same 24 bytes.
  const double row[3] = {0, 0, 0};
  const auto positions = [&](std::uint64_t rows) {
    const NumberBlock block{reinterpret_cast<const char*>(row), NumberType::Float64, rows, 0, 8};
    return Member{"positions", Value{Column{3, block}}};
  };
  // counts[0] is the parsed "counts" member, reused as the groom's second member.
  Object counts = ParseObject(R"({"counts":[2]})");
  // Exactly the limit passes it; the counts then fail the next step.
  EXPECT_EQ(ValidationMessage(Groom{{positions(kMaxGroomPoints), counts[0]}}), "Strand counts do not match point count");
  // One point over the limit fails before the counts are looked at.
  EXPECT_EQ(ValidationMessage(Groom{{positions(kMaxGroomPoints + 1), counts[0]}}), "Too many groom points");
  counts = ParseObject(R"({"counts":["not a count"]})");
  // Even unconvertible counts do not surface, because the limit comes first.
  EXPECT_EQ(ValidationMessage(Groom{{positions(kMaxGroomPoints + 1), counts[0]}}), "Too many groom points");
}

// Validation converts what it checks, once: the strands, and every attribute of the three
// collections in member order; a kind failure of an ordinary attribute is kept for the export.
TEST(ValidateGroomDocument, ConvertsStrandsAndAttributesInMemberOrder) {
  const Groom groom = ParseGroom(Points(R"("groom_width":[0,0.5,1,1.5,2],"groom_uv":[[0,1],[1,0],[0,0],[1,1],[2,2]])") +
                                 "");
  // groom_width converts to floats and groom_uv to V2f rows, and collections[0] lists the point
  // attributes in member order.
  const CheckedGroom checked = ValidateGroomDocument(groom);
  EXPECT_EQ(checked.strands.positions,
            (std::vector<Imath::V3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
  EXPECT_EQ(checked.strands.counts, (std::vector<std::int32_t>{2, 3}));
  ASSERT_EQ(checked.collections[0].size(), 2u);
  EXPECT_EQ(checked.collections[0][0].name, "groom_width");
  EXPECT_EQ(std::get<std::vector<float>>(ValuesToWrite(checked.collections[0][0])),
            (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
  EXPECT_EQ(checked.collections[0][1].name, "groom_uv");
  EXPECT_EQ(std::get<std::vector<Imath::V2f>>(ValuesToWrite(checked.collections[0][1]))[4], Imath::V2f(2, 2));
  EXPECT_TRUE(checked.collections[1].empty());
  EXPECT_TRUE(checked.collections[2].empty());

  // Attributes that do not convert hold no values: asked for them, they throw their failure.
  const Groom deferred = ParseGroom(Strands(R"("groom_id":[1,2],"groom_v":[[1,2,3,4],[1,2,3,4]],"groom_s":["a",1])"));
  // Kind failures of ordinary attributes do not make validation throw; they are kept in each
  // attribute's converted slot.
  const CheckedGroom with_failures = ValidateGroomDocument(deferred);
  ASSERT_EQ(with_failures.collections[1].size(), 3u);
  // Integral strand values convert to int32.
  EXPECT_EQ(std::get<std::vector<std::int32_t>>(ValuesToWrite(with_failures.collections[1][0])),
            (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(test_support::MessageOf([&] { (void)ValuesToWrite(with_failures.collections[1][1]); }),
            "Only vec2/vec3 groom attributes are supported");
  EXPECT_EQ(test_support::MessageOf([&] { (void)ValuesToWrite(with_failures.collections[1][2]); }),
            "Mixed string attribute types");
}

// The numbers of a plain array in row order, and its width (0 for an array of numbers).
struct RowNumbers {
  std::vector<Number> numbers;
  std::size_t rows = 0;
  std::size_t width = 0;
};

// Every element counts as a row. Number elements go straight in, and tuple elements add their
// components and set the width, so [1,2] gives 2 rows of width 0, and [[1,2],[3,4]] gives 2 rows
// of width 2 with numbers 1,2,3,4.
RowNumbers NumbersOf(const Value& array) {
  RowNumbers out;
  for (const Value& element : std::get<Array>(array.data)) {
    ++out.rows;
    if (const Number* number = AsNumber(element)) {
      out.numbers.push_back(*number);
      continue;
    }
    const Array& tuple = std::get<Array>(element.data);
    out.width = tuple.size();
    for (const Value& component : tuple) out.numbers.push_back(*AsNumber(component));
  }
  return out;
}

// Where a block puts its rows, as numpy arrays may.
enum class Layout { RowMajor, ColumnMajor, EveryOtherRow, Reversed, Unaligned };

template <typename T>
void Store(Number number, char* at) {
  T value{};
  if (std::is_floating_point_v<T> || number.form == Number::Form::Double) {
    value = static_cast<T>(ToDouble(number));
  } else if (number.form == Number::Form::UInt) {
    value = static_cast<T>(number.bits.u);
  } else {
    value = static_cast<T>(number.bits.i);
  }
  // memcpy writes at any address, which the one-byte Unaligned offset needs.
  std::memcpy(at, &value, sizeof value);
}

template <typename T>
NumberBlock TypedBlock(const RowNumbers& array, NumberType type, Layout layout, std::vector<char>& storage) {
  const std::ptrdiff_t size = sizeof(T);
  const std::ptrdiff_t rows = static_cast<std::ptrdiff_t>(array.rows);
  const std::ptrdiff_t per_row = static_cast<std::ptrdiff_t>(array.width == 0 ? 1 : array.width);
  // Bytes outside the view's numbers read as NaN or as -1, so a stride that strays shows.
  storage.assign(static_cast<std::size_t>(2 * rows * per_row * size + 1), '\xff');
  // By default the rows are contiguous, with a row stride of one row's bytes and a component
  // stride of one number's size.
  NumberBlock block{storage.data(), type, array.rows, per_row * size, size};
  switch (layout) {
    case Layout::RowMajor: break;
    case Layout::ColumnMajor:
      // Components of one row lie a whole column apart. For 5 rows of 3 float32, component j of
      // row r is at byte 4r + 20j.
      block.row_stride = size;
      block.component_stride = rows * size;
      break;
    // Doubling the row stride leaves a gap row of 0xff bytes between stored rows.
    case Layout::EveryOtherRow: block.row_stride = 2 * per_row * size; break;
    case Layout::Reversed:
      // Data starts at the last row, and the stride is negative so row 0 has the highest address.
      // For 2 rows of 3 doubles, data moves forward 24 bytes and the stride is -24. An empty array
      // keeps data at the start.
      if (rows > 0) block.data += (rows - 1) * per_row * size;
      block.row_stride = -per_row * size;
      break;
    case Layout::Unaligned: block.data += 1; break;
  }
  // A writable pointer at the same offset as block.data, obtained through the storage itself.
  char* data = storage.data() + (block.data - storage.data());
  // Each number is written where the block's strides say that row and component live, so reading
  // it back through NumberAt tests the layout.
  for (std::ptrdiff_t row = 0; row < rows; ++row) {
    for (std::ptrdiff_t j = 0; j < per_row; ++j) {
      Store<T>(array.numbers[static_cast<std::size_t>(row * per_row + j)],
               data + row * block.row_stride + j * block.component_stride);
    }
  }
  return block;
}

// Float64, and any type not listed in the switch, builds a double block.
NumberBlock BlockOf(const RowNumbers& array, NumberType type, Layout layout, std::vector<char>& storage) {
  switch (type) {
    case NumberType::Int8: return TypedBlock<std::int8_t>(array, type, layout, storage);
    case NumberType::Int16: return TypedBlock<std::int16_t>(array, type, layout, storage);
    case NumberType::Int32: return TypedBlock<std::int32_t>(array, type, layout, storage);
    case NumberType::Int64: return TypedBlock<std::int64_t>(array, type, layout, storage);
    case NumberType::UInt8: return TypedBlock<std::uint8_t>(array, type, layout, storage);
    case NumberType::UInt16: return TypedBlock<std::uint16_t>(array, type, layout, storage);
    case NumberType::UInt32: return TypedBlock<std::uint32_t>(array, type, layout, storage);
    case NumberType::UInt64: return TypedBlock<std::uint64_t>(array, type, layout, storage);
    case NumberType::Float32: return TypedBlock<float>(array, type, layout, storage);
    case NumberType::Float64: break;
  }
  return TypedBlock<double>(array, type, layout, storage);
}

// Follows the path from a root member into nested objects and returns a pointer into the groom, so
// the caller can replace that value in place. Each step is expected to exist, and each one but the
// last to be an object.
Value* MemberAt(Groom& groom, const std::vector<const char*>& path) {
  Value* target = FindMember(groom.members, path[0]);
  for (std::size_t i = 1; i < path.size(); ++i) target = FindMember(*AsObject(*target), path[i]);
  return target;
}

// An attribute's kind failure and no values, or no message and its values.
std::pair<std::string, AttributeValues> MessageOrValues(const TypedAttribute& attribute) {
  if (const KindFailure* failure = std::get_if<KindFailure>(&attribute.converted)) return {failure->message, {}};
  return {"", std::get<AttributeValues>(attribute.converted)};
}

// Compares the converted positions and counts, and then each collection attribute by name and by
// its message or values.
void ExpectSameConversion(const CheckedGroom& actual, const CheckedGroom& expected, const std::string& what) {
  EXPECT_EQ(actual.strands.positions, expected.strands.positions) << what;
  EXPECT_EQ(actual.strands.counts, expected.strands.counts) << what;
  for (std::size_t i = 0; i < expected.collections.size(); ++i) {
    ASSERT_EQ(actual.collections[i].size(), expected.collections[i].size()) << what;
    for (std::size_t k = 0; k < expected.collections[i].size(); ++k) {
      const TypedAttribute& a = actual.collections[i][k];
      const TypedAttribute& e = expected.collections[i][k];
      EXPECT_EQ(a.name, e.name) << what;
      EXPECT_TRUE(MessageOrValues(a) == MessageOrValues(e)) << what << ": " << e.name;
    }
  }
}

// Fractional numbers fit only the float types, negative numbers the signed ones, and small
// non-negative integers every type.
const std::vector<NumberType> kFloatTypes = {NumberType::Float64, NumberType::Float32};
const std::vector<NumberType> kSignedTypes = {NumberType::Float64, NumberType::Float32, NumberType::Int8,
                                              NumberType::Int16,   NumberType::Int32,   NumberType::Int64};
const std::vector<NumberType> kAllTypes = {NumberType::Float64, NumberType::Float32, NumberType::Int8,
                                           NumberType::Int16,   NumberType::Int32,   NumberType::Int64,
                                           NumberType::UInt8,   NumberType::UInt16,  NumberType::UInt32,
                                           NumberType::UInt64};

// A column of numbers in memory (a numpy array's, in any layout and of any number type) stands
// for the array of numbers it replaces: the same message, the same conversion.
TEST(ValidateGroomDocument, ColumnsStandForTheArraysTheyReplace) {
  struct Case {
    const char* what;
    std::string document;
    std::vector<const char*> path;  // to the array the column replaces
    std::vector<NumberType> types;  // those that hold the array's numbers exactly
    std::string message;
  };
  // Each case lists only types that hold its numbers exactly. For example, 1e7 = 10,000,000 is
  // past the Int16 maximum of 32767, so the implausible-coordinate case omits the small integer
  // types. The last cases pass because kind failures of ordinary attributes are left to the
  // export.
  const std::vector<Case> cases = {
      {"positions", Document(), {"positions"}, kAllTypes, kPass},
      {"negative positions", Shape("[[-1,-2,-3],[1,1,1]]", "[2]"), {"positions"}, kSignedTypes, kPass},
      {"positions of two columns", Shape("[[1,2],[1,1]]", "[2]"), {"positions"}, kAllTypes,
       "Positions must be XYZ triples"},
      {"positions of numbers", Shape("[1,2]", "[2]"), {"positions"}, kAllTypes, "Positions must be XYZ triples"},
      {"implausible coordinate", Shape("[[1,2,1e7],[1,1,1]]", "[2]"), {"positions"},
       {NumberType::Float64, NumberType::Float32, NumberType::Int32, NumberType::UInt64},
       "Non-finite or implausible coordinate/attribute"},
      {"unsigned beyond the signed range", Shape("[[18446744073709551615,0,0],[1,1,1]]", "[2]"), {"positions"},
       {NumberType::UInt64}, "Non-finite or implausible coordinate/attribute"},
      {"integral counts", Document(), {"counts"}, kAllTypes, kPass},
      {"fractional count", Shape("[[0,0,0],[1,1,1]]", "[2.5]"), {"counts"}, kFloatTypes, kNotInt32},
      {"count beyond int32", Shape("[]", "[2147483648]"), {"counts"},
       {NumberType::Float64, NumberType::Int64, NumberType::UInt32, NumberType::UInt64}, kNotInt32},
      {"empty counts", Shape("[]", "[]"), {"counts"}, kAllTypes, "Missing strand counts"},
      {"short count", Shape("[]", "[1]"), {"counts"}, kAllTypes, "Every strand needs at least two points"},
      {"negative count", Shape("[]", "[-5]"), {"counts"}, kSignedTypes, "Every strand needs at least two points"},
      {"sum too small", Shape("[[0,0,0],[1,1,1],[2,2,2]]", "[2]"), {"counts"}, kAllTypes,
       "Strand counts do not match point count"},
      {"counts of pairs", Shape("[[0,0,0],[1,1,1]]", "[[2,2]]"), {"counts"}, kAllTypes, kNotInt32},
      {"point widths", Points(R"("groom_width":[0,1,2,3,4])"), {"point_attributes", "groom_width"}, kAllTypes,
       kPass},
      {"negative width", Strands(R"("groom_width":[1,-0.5])"), {"strand_attributes", "groom_width"}, kFloatTypes,
       "Negative groom width"},
      {"implausible width", Strands(R"("groom_width":[1,1e7])"), {"strand_attributes", "groom_width"},
       {NumberType::Float64, NumberType::Float32, NumberType::Int32}, "Non-finite or implausible coordinate/attribute"},
      {"guides", Strands(R"("groom_guide":[1,0])"), {"strand_attributes", "groom_guide"}, kAllTypes, kPass},
      {"guide two", Strands(R"("groom_guide":[0,2])"), {"strand_attributes", "groom_guide"}, kAllTypes,
       "groom_guide must be 0 or 1"},
      {"fractional guide", Strands(R"("groom_guide":[0.5,0])"), {"strand_attributes", "groom_guide"}, kFloatTypes,
       kNotInt32},
      {"guide pairs", Strands(R"("groom_guide":[[0,1],[1,0]])"), {"strand_attributes", "groom_guide"}, kAllTypes,
       kNotInt32},
      {"width pairs", Strands(R"("groom_width":[[1,2],[3,4]])"), {"strand_attributes", "groom_width"}, kAllTypes,
       "Attribute must contain numbers"},
      {"numeric curve type", Grooms(R"("groom_curve_type":[1])"), {"groom_attributes", "groom_curve_type"},
       kAllTypes,
       "Unsupported groom_curve_type at groom_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"length of another domain", Points(R"("groom_x":[1,2])"), {"point_attributes", "groom_x"}, kAllTypes, kLength},
      {"float attribute", Points(R"("groom_f":[0.5,1,2,3,-4])"), {"point_attributes", "groom_f"}, kFloatTypes, kPass},
      {"integer attribute", Strands(R"("groom_id":[7,-1])"), {"strand_attributes", "groom_id"}, kSignedTypes, kPass},
      {"rows of an ordinary attribute", Strands(R"("groom_uv":[[0,1],[1,0]])"), {"strand_attributes", "groom_uv"},
       kAllTypes, kPass},
      {"guide triples", Strands(R"("groom_closest_guides":[[1,2,3],[4,5,6]])"),
       {"strand_attributes", "groom_closest_guides"}, kAllTypes, kPass},
      // Kind failures of ordinary attributes are the export's: they pass validation, kept.
      {"integer attribute with a fraction", Strands(R"("groom_id":[1.5,2])"), {"strand_attributes", "groom_id"},
       kFloatTypes, kPass},
      {"guide triple with a fraction", Strands(R"("groom_closest_guides":[[1,2,3],[4,5,6.5]])"),
       {"strand_attributes", "groom_closest_guides"}, kFloatTypes, kPass},
      {"rows of four", Strands(R"("groom_v":[[1,2,3,4],[1,2,3,4]])"), {"strand_attributes", "groom_v"}, kAllTypes,
       kPass},
      {"implausible vector component", Grooms(R"("groom_v":[[0,0,1e7]])"), {"groom_attributes", "groom_v"},
       {NumberType::Float64, NumberType::Float32, NumberType::Int32}, kPass},
  };
  const Layout layouts[] = {Layout::RowMajor, Layout::ColumnMajor, Layout::EveryOtherRow, Layout::Reversed,
                            Layout::Unaligned};
  for (const Case& c : cases) {
    Groom plain{ParseObject(c.document)};
    // The plain document gives the reference message every column must reproduce.
    EXPECT_EQ(ValidationMessage(plain), c.message) << c.what;
    // The numbers are read from the parsed array before any column replaces it.
    const RowNumbers numbers = NumbersOf(*MemberAt(plain, c.path));
    for (const NumberType type : c.types) {
      for (const Layout layout : layouts) {
        const std::string what = std::string(c.what) + ", type " + std::to_string(static_cast<int>(type)) +
                                 ", layout " + std::to_string(static_cast<int>(layout));
        // Parsed afresh for each type and layout because the member is overwritten below.
        Groom groom{ParseObject(c.document)};
        std::vector<char> storage;
        const Column column{numbers.width, BlockOf(numbers, type, layout, storage)};
        // Checks that the block reads back the array's numbers, so a later mismatch lies in
        // validation and not in how the block was built.
        for (std::size_t k = 0; k < numbers.numbers.size(); ++k) {
          const std::size_t per_row = numbers.width == 0 ? 1 : numbers.width;
          ASSERT_EQ(ToDouble(NumberAt(column, k / per_row, k % per_row)), ToDouble(numbers.numbers[k])) << what;
        }
        *MemberAt(groom, c.path) = Value{column};
        EXPECT_EQ(ValidationMessage(groom), c.message) << what;
        // Conversions exist only when validation passes, so only then are they compared.
        if (c.message == kPass) ExpectSameConversion(ValidateGroomDocument(groom), ValidateGroomDocument(plain), what);
      }
    }
  }
}

// Strand arrays span two slices of made doubles, point arrays four.
constexpr std::size_t kStrands = kDoubleRowsSlice + 2;
// Every strand has two points, so N = 2S.
constexpr std::size_t kPoints = 2 * kStrands;

struct StorageCase {
  const char* what;
  std::vector<const char*> path;  // to the array under test: a root member, or a collection's attribute
  // rows is kStrands or kPoints to match the path's domain; width is 0 for plain numbers.
  std::size_t rows;
  std::size_t width;
  Number (*good)(std::size_t i);  // number i in row order
  Number bad;
  std::string message;  // of `bad`: thrown, or the attribute's kind failure
  // A number that fails with another message, put last: the first failure must win.
  std::optional<Number> later = std::nullopt;
};

// A groom of kStrands strands of two points that holds `target` at the case's path; the other
// bulk arrays are columns that pass.
Groom StorageGroom(const StorageCase& c, const Value& target) {
  // The member named by the case's path gets the target; every other root member gets its passing
  // column.
  const auto root_member = [&](std::string_view name, Value&& passing) {
    return Member{std::string(name), c.path[0] == name ? target : std::move(passing)};
  };
  Groom groom;
  // All-1.0 triples and counts of 2, so the counts sum to 2 · kStrands = kPoints and pass.
  groom.members.push_back(root_member(kPositions, Value{DoubleColumn(std::vector<double>(3 * kPoints, 1.0), 3)}));
  groom.members.push_back(root_member(kCounts, Value{IntegerColumn(std::vector<std::int64_t>(kStrands, 2), 0)}));
  groom.members.push_back(Member{std::string(kCoordinates), StringValue(kUeAssetZUpLeftHandedCm)});
  // For an attribute path, a collection holding only that one attribute is added.
  if (c.path.size() == 2) groom.members.push_back(Member{c.path[0], Value{Object{Member{c.path[1], target}}}});
  return groom;
}

// What validation makes of a storage groom: its message, or the attribute's kind failure ("" for
// none), and what it converted.
std::string Verdict(const Groom& groom, const StorageCase& c, CheckedGroom& checked) {
  // `checked` is assigned only when validation does not throw.
  const std::string thrown = test_support::MessageOf([&] { checked = ValidateGroomDocument(groom); });
  // Root-member cases, and anything thrown, are the verdict as they stand; an attribute case that
  // passes reports that attribute's kind failure instead.
  if (!thrown.empty() || c.path.size() == 1) return thrown;
  for (std::size_t i = 0; i < kAttributeCollections.size(); ++i) {
    // The collection's index is found by name in kAttributeCollections order, and at(0) is the
    // single attribute StorageGroom put there.
    if (kAttributeCollections[i].name == c.path[0]) return MessageOrValues(checked.collections[i].at(0)).first;
  }
  return "no such collection";
}

// Rebuilds a plain array of numbers or of tuples from RowNumbers, the inverse of NumbersOf.
Value PlainArray(const RowNumbers& numbers) {
  Array elements;
  for (std::size_t row = 0; row < numbers.rows; ++row) {
    if (numbers.width == 0) {
      elements.push_back(NumberValue(numbers.numbers[row]));
      continue;
    }
    Array tuple;
    for (std::size_t j = 0; j < numbers.width; ++j) tuple.push_back(NumberValue(numbers.numbers[row * numbers.width + j]));
    elements.push_back(Value{std::move(tuple)});
  }
  return Value{std::move(elements)};
}

// The numbers in every storage a column may have that holds each of them exactly: owned
// numbers, doubles, integers; blocks of each number type, rows forwards and backwards; doubles
// made as they are used.
std::vector<std::pair<std::string, Column>> Storages(const RowNumbers& numbers,
                                                     std::vector<std::vector<char>>& buffers) {
  std::vector<double> doubles;
  std::vector<std::int64_t> integers;
  for (const Number& number : numbers.numbers) {
    doubles.push_back(ToDouble(number));
    // Only Int-form numbers are collected, so the integer storage is offered only when every
    // number is Int-form.
    if (number.form == Number::Form::Int) integers.push_back(number.bits.i);
  }
  std::vector<std::pair<std::string, Column>> storages = {
      {"numbers", Column{numbers.width, numbers.numbers}},
      {"doubles", DoubleColumn(doubles, numbers.width)},
      {"made doubles", test_support::MadeColumn(doubles, numbers.width)},
  };
  if (integers.size() == numbers.numbers.size()) storages.emplace_back("integers", IntegerColumn(integers, numbers.width));
  // 2 layouts × 10 types gives exactly the 20 buffers emplaced below, so none reallocates and no
  // earlier block's pointer is left dangling.
  buffers.reserve(2 * kAllTypes.size());  // the blocks point into the buffers
  for (const NumberType type : kAllTypes) {
    for (const Layout layout : {Layout::RowMajor, Layout::Reversed}) {
      const Column column{numbers.width, BlockOf(numbers, type, layout, buffers.emplace_back())};
      bool exact = true;
      // A block is kept only if every number reads back equal. For example, -1 stored as UInt8
      // reads 255 and 0.5 stored as Int32 reads 0, so such blocks are dropped.
      for (std::size_t k = 0; k < doubles.size() && exact; ++k) {
        const std::size_t per_row = numbers.width == 0 ? 1 : numbers.width;
        exact = ToDouble(NumberAt(column, k / per_row, k % per_row)) == doubles[k];
      }
      const std::string name = "block of type " + std::to_string(static_cast<int>(type)) + ", layout " +
                               std::to_string(static_cast<int>(layout));
      if (exact) storages.emplace_back(name, column);
    }
  }
  return storages;
}

// A column converts as the array of values of the same numbers, in every storage: the first
// failing number gives the message wherever it lies (first, inside, at either side of a slice
// of made doubles, last), and what passes converts to the same values.
TEST(ValidateGroomDocument, EveryColumnStorageConvertsAsItsArrayOfValues) {
  // The passing numbers: i mod 7 gives 0 to 6, `two` gives counts of 2 for two-point strands, and
  // `bit` alternates 0 and 1 as guides.
  const auto small = [](std::size_t i) { return IntNumber(static_cast<std::int64_t>(i % 7)); };
  const auto two = [](std::size_t) { return IntNumber(2); };
  const auto bit = [](std::size_t i) { return IntNumber(static_cast<std::int64_t>(i % 2)); };
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<StorageCase> cases = {
      {"implausible coordinate", {"positions"}, kPoints, 3, small, DoubleNumber(1e7),
       "Non-finite or implausible coordinate/attribute"},
      {"fractional count", {"counts"}, kStrands, 0, two, DoubleNumber(2.5), kNotInt32, IntNumber(1)},
      {"short count", {"counts"}, kStrands, 0, two, IntNumber(1), "Every strand needs at least two points",
       DoubleNumber(2.5)},
      {"negative width", {"point_attributes", "groom_width"}, kPoints, 0, small, DoubleNumber(-0.5),
       "Negative groom width", DoubleNumber(1e7)},
      {"implausible width", {"strand_attributes", "groom_width"}, kStrands, 0, small, DoubleNumber(1e7),
       "Non-finite or implausible coordinate/attribute", DoubleNumber(-0.5)},
      {"guide two", {"strand_attributes", "groom_guide"}, kStrands, 0, bit, IntNumber(2),
       "groom_guide must be 0 or 1", DoubleNumber(0.5)},
      {"fractional guide", {"point_attributes", "groom_guide"}, kPoints, 0, bit, DoubleNumber(0.5), kNotInt32,
       IntNumber(2)},
      {"float attribute", {"point_attributes", "groom_f"}, kPoints, 0, small, DoubleNumber(-1e7),
       "Non-finite or implausible coordinate/attribute"},
      {"integer attribute", {"strand_attributes", "groom_id"}, kStrands, 0, small, DoubleNumber(1.5), kNotInt32},
      {"unsigned beyond the signed range", {"strand_attributes", "groom_id"}, kStrands, 0, small,
       UnsignedNumber(18446744073709551615u), kNotInt32},
      {"pairs", {"point_attributes", "groom_uv"}, kPoints, 2, small, DoubleNumber(1e7),
       "Non-finite or implausible coordinate/attribute"},
      {"triples", {"strand_attributes", "groom_v"}, kStrands, 3, small, DoubleNumber(infinity),
       "Non-finite or implausible coordinate/attribute"},
      {"guide triples", {"strand_attributes", "groom_closest_guides"}, kStrands, 3, small, DoubleNumber(6.5),
       kNotInt32},
  };
  for (const StorageCase& c : cases) {
    // The number of scalars in row order, e.g. kPoints · 2 for pairs.
    const std::size_t count = c.rows * (c.width == 0 ? 1 : c.width);
    RowNumbers passing{{}, c.rows, c.width};
    for (std::size_t i = 0; i < count; ++i) passing.numbers.push_back(c.good(i));
    // Without the failing numbers, every storage converts to the values the array converts to.
    const Groom plain_passing = StorageGroom(c, PlainArray(passing));  // the conversion points into it
    CheckedGroom expected;
    // The plain passing array must pass, or it cannot serve as the reference conversion.
    ASSERT_EQ(Verdict(plain_passing, c, expected), kPass) << c.what;
    std::vector<std::vector<char>> buffers;
    for (const auto& [storage, column] : Storages(passing, buffers)) {
      const Groom groom = StorageGroom(c, Value{column});
      CheckedGroom checked;
      EXPECT_EQ(Verdict(groom, c, checked), kPass) << c.what << ", " << storage;
      ExpectSameConversion(checked, expected, std::string(c.what) + ", " + storage);
    }
    // The index of the first number of the second slice: kDoubleRowsSlice rows times the numbers
    // per row. The spots cover the first number, one past the middle, the last of the first slice,
    // the first of the second slice, and the last number.
    const std::size_t slice_edge = kDoubleRowsSlice * (c.width == 0 ? 1 : c.width);
    for (const std::size_t spot : {std::size_t{0}, count / 2 + 1, slice_edge - 1, slice_edge, count - 1}) {
      RowNumbers numbers = passing;
      numbers.numbers[spot] = c.bad;
      // A second, differently failing number goes last, unless the bad one is already there, so
      // the failure that comes first in row order must decide the message.
      if (c.later && spot != count - 1) numbers.numbers[count - 1] = *c.later;
      const std::string what = std::string(c.what) + " at " + std::to_string(spot);
      CheckedGroom unused;
      ASSERT_EQ(Verdict(StorageGroom(c, PlainArray(numbers)), c, unused), c.message) << what;
      // The previous storages' columns are no longer used, so their buffers can be released before
      // the new ones are built.
      buffers.clear();
      for (const auto& [storage, column] : Storages(numbers, buffers)) {
        EXPECT_EQ(Verdict(StorageGroom(c, Value{column}), c, unused), c.message) << what << ", " << storage;
      }
    }
  }
}

}  // namespace
}  // namespace groom
