#include "groom/validation.h"

#include "groom/json_literal.h"
#include "groom/vocabulary.h"
#include "support/message_of.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace groom {
namespace {

using groom_test::ParseJson;

constexpr const char* kPass = "";
constexpr const char* kNotInt32 = "Attribute must contain signed 32-bit integral numbers";
constexpr const char* kConvention = "Export requires explicit Unreal centimeter coordinate convention";
constexpr const char* kLength = "Attribute length differs from its domain";

std::string ValidationMessage(const JsonValue& root, const NumberBlocks& blocks = {}) {
  return test_support::MessageOf([&] { ValidateGroomDocument(root, blocks); });
}

// Two strands (S = 2) of two and three points (N = 5), then `extra` members.
std::string Groom(const std::string& extra = "") {
  std::string text = R"({"positions":[[0,0,0],[1,0,0],[0,1,0],[1,1,0],[2,1,0]],"counts":[2,3],)"
                     R"("coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM")";
  if (!extra.empty()) text += "," + extra;
  return text + "}";
}

// Positions, counts and coordinates given explicitly.
std::string Shape(const std::string& positions, const std::string& counts,
                  const std::string& coordinates = R"("UE_ASSET_Z_UP_LEFT_HANDED_CM")") {
  return R"({"positions":)" + positions + R"(,"counts":)" + counts + R"(,"coordinates":)" + coordinates + "}";
}

std::string Points(const std::string& attributes) { return Groom(R"("point_attributes":{)" + attributes + "}"); }
std::string Strands(const std::string& attributes) { return Groom(R"("strand_attributes":{)" + attributes + "}"); }
std::string Grooms(const std::string& attributes) { return Groom(R"("groom_attributes":{)" + attributes + "}"); }

struct Case {
  const char* what;
  std::string document;
  std::string message;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    groom::JsonDocument document = ParseJson(c.document);
    EXPECT_EQ(ValidationMessage(document), c.message) << c.what << "\n" << c.document;
  }
}

TEST(ValidateGroomDocument, PositionsAndCounts) {
  Check({
      {"smallest document", Shape("[[0,0,0],[1,1,1]]", "[2]"), kPass},
      {"valid base", Groom(), kPass},
      {"empty object", "{}", "Missing positions"},
      {"root array", "[]", "Missing positions"},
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
  });
}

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
  });
}

TEST(ValidateGroomDocument, Collections) {
  Check({
      {"point collection array", Groom(R"("point_attributes":[])"), "Attribute collections must be objects"},
      {"groom collection null", Groom(R"("groom_attributes":null)"), "Attribute collections must be objects"},
      {"empty collections", Groom(R"("point_attributes":{},"strand_attributes":{},"groom_attributes":{})"), kPass},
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
       Groom(R"("strand_attributes":{"bad":[1,2]},"point_attributes":{"groom_x":[1]})"), kLength},
      {"elements of ordinary attributes are not examined",
       Points(R"("groom_color":[null,"x",[1],{},2e308])"), kPass},
      {"unknown root members are not examined", Groom(R"("format":[],"version":"x","other":{"a":null})"), kPass},
  });
}

TEST(ValidateGroomDocument, SpecialAttributes) {
  Check({
      {"widths zero and negative zero", Points(R"("groom_width":[0,-0.0,1,2.5,1000000])"), kPass},
      {"negative width", Strands(R"("groom_width":[1,-0.001])"), "Negative groom width"},
      {"width rounding to negative zero", Grooms(R"("groom_width":[-1e-50])"), kPass},
      {"width string", Grooms(R"("groom_width":["1"])"), "Attribute must contain numbers"},
      {"width implausible", Grooms(R"("groom_width":[1e7])"), "Non-finite or implausible coordinate/attribute"},
      {"guides", Strands(R"("groom_guide":[1.0,0])"), kPass},
      {"guide two", Strands(R"("groom_guide":[0,2])"), "groom_guide must be 0 or 1"},
      {"guide minus one", Grooms(R"("groom_guide":[-1])"), "groom_guide must be 0 or 1"},
      {"guide true", Strands(R"("groom_guide":[true,0])"), kNotInt32},
      {"guide fraction", Strands(R"("groom_guide":[0.5,0])"), kNotInt32},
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

TEST(ValidateGroomDocument, DeclaredCounts) {
  Check({
      {"both declared", Groom(R"("strand_count":2,"point_count":5)"), kPass},
      {"strand count 2.0", Groom(R"("strand_count":2.0)"), "Declared strand count differs"},
      {"strand count -2", Groom(R"("strand_count":-2)"), "Declared strand count differs"},
      {"strand count string", Groom(R"("strand_count":"2")"), "Declared strand count differs"},
      {"strand count is S, not N", Groom(R"("strand_count":5)"), "Declared strand count differs"},
      {"point count is N, not S", Groom(R"("point_count":2)"), "Declared point count differs"},
      {"point count 5e0", Groom(R"("point_count":5e0)"), "Declared point count differs"},
      {"point count null", Groom(R"("point_count":null)"), "Declared point count differs"},
      {"strand before point", Groom(R"("point_count":1,"strand_count":1)"), "Declared strand count differs"},
      {"attributes before counts", Groom(R"("strand_count":1,"groom_attributes":{"x":[1]})"),
       "Only groom_ attributes are accepted"},
      {"convention before counts", R"({"positions":[[0,0,0],[1,1,1]],"counts":[2],"strand_count":7})", kConvention},
  });
}

// The point limit looks at the length only, before any count or coordinate.
TEST(ValidateGroomDocument, PointLimit) {
  groom::JsonDocument document = ParseJson(R"({"counts":[20000000],"positions":[]})");
  JsonValue& positions = document["positions"];
  positions.Reserve(static_cast<rapidjson::SizeType>(kMaxGroomPoints + 1), document.GetAllocator());
  for (std::uint64_t i = 0; i < kMaxGroomPoints; ++i) positions.PushBack(JsonValue(), document.GetAllocator());
  // Exactly the limit passes it; the null elements then fail the next steps.
  EXPECT_EQ(ValidationMessage(document), "Positions must be XYZ triples");
  positions.PushBack(JsonValue(), document.GetAllocator());
  EXPECT_EQ(ValidationMessage(document), "Too many groom points");
  document["counts"][0].SetString("not a count");
  EXPECT_EQ(ValidationMessage(document), "Too many groom points");
}

// A block of `type` holding the numbers of `array` (numbers, or rows of numbers of one length).
NumberBlock BlockOf(const JsonValue& array, NumberType type, std::vector<char>& storage) {
  const bool table = array.Size() > 0 && array[0].IsArray();
  const std::size_t columns = table ? array[0].Size() : 1;
  const std::size_t width = type == NumberType::Bool ? 1 : 8;
  storage.clear();
  const auto append = [&](const JsonValue& number) {
    char bytes[8] = {};
    if (type == NumberType::Bool) bytes[0] = number.GetBool() ? 1 : 0;
    if (type == NumberType::Int64) {
      const std::int64_t value = number.GetInt64();
      std::memcpy(bytes, &value, 8);
    }
    if (type == NumberType::Float64) {
      const double value = number.GetDouble();
      std::memcpy(bytes, &value, 8);
    }
    storage.insert(storage.end(), bytes, bytes + width);
  };
  for (const JsonValue& element : array.GetArray()) {
    if (!table) {
      append(element);
      continue;
    }
    for (const JsonValue& number : element.GetArray()) append(number);
  }
  const auto w = static_cast<std::ptrdiff_t>(width);
  if (!table) return {storage.data(), {array.Size()}, {w}, type};
  return {storage.data(), {array.Size(), columns}, {w * static_cast<std::ptrdiff_t>(columns), w}, type};
}

TEST(ValidateGroomDocument, BlocksStandForTheArraysTheyReplace) {
  struct Case {
    const char* what;
    std::string document;
    std::vector<const char*> path;  // to the array the block replaces
    NumberType type;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"positions", Groom(), {"positions"}, NumberType::Float64, kPass},
      {"integer positions", Groom(), {"positions"}, NumberType::Int64, kPass},
      {"positions of two columns", Shape("[[1,2],[1,1]]", "[2]"), {"positions"}, NumberType::Float64,
       "Positions must be XYZ triples"},
      {"implausible coordinate", Shape("[[1,2,1e7],[1,1,1]]", "[2]"), {"positions"}, NumberType::Float64,
       "Non-finite or implausible coordinate/attribute"},
      {"boolean coordinates", Shape("[[true,true,true],[true,true,true]]", "[2]"), {"positions"},
       NumberType::Bool, "Attribute must contain numbers"},
      {"integral double counts", Groom(), {"counts"}, NumberType::Float64, kPass},
      {"fractional count", Shape("[[0,0,0],[1,1,1]]", "[2.5]"), {"counts"}, NumberType::Float64, kNotInt32},
      {"empty counts", Shape("[]", "[]"), {"counts"}, NumberType::Int64, "Missing strand counts"},
      {"short count", Shape("[]", "[1]"), {"counts"}, NumberType::Int64, "Every strand needs at least two points"},
      {"point widths", Points(R"("groom_width":[0,1,2,3,4])"), {"point_attributes", "groom_width"},
       NumberType::Float64, kPass},
      {"negative width", Strands(R"("groom_width":[1,-0.5])"), {"strand_attributes", "groom_width"},
       NumberType::Float64, "Negative groom width"},
      {"guide two", Strands(R"("groom_guide":[0,2])"), {"strand_attributes", "groom_guide"}, NumberType::Int64,
       "groom_guide must be 0 or 1"},
      {"boolean guide", Strands(R"("groom_guide":[true,false])"), {"strand_attributes", "groom_guide"},
       NumberType::Bool, kNotInt32},
      {"numeric curve type", Grooms(R"("groom_curve_type":[1])"), {"groom_attributes", "groom_curve_type"},
       NumberType::Int64,
       "Unsupported groom_curve_type at groom_attributes index 0; explicitly resample to nonperiodic "
       "linear strands before export"},
      {"length of another domain", Points(R"("groom_x":[1,2])"), {"point_attributes", "groom_x"},
       NumberType::Float64, kLength},
      {"rows of an ordinary attribute", Strands(R"("groom_uv":[[0,1],[1,0]])"), {"strand_attributes", "groom_uv"},
       NumberType::Float64, kPass},
  };
  for (const Case& c : cases) {
    groom::JsonDocument document = ParseJson(c.document);
    const std::string json_message = ValidationMessage(document);
    JsonValue* target = &document;
    for (const char* name : c.path) target = &(*target)[name];
    std::vector<char> storage;
    const NumberBlocks blocks = {{target, BlockOf(*target, c.type, storage)}};
    target->SetArray();
    EXPECT_EQ(ValidationMessage(document, blocks), c.message) << c.what;
    EXPECT_EQ(json_message, c.message) << c.what;
    if (c.message != kPass) continue;
    groom::JsonDocument original = ParseJson(c.document);
    const StrandGeometry expected = ValidateGroomDocument(original);
    const StrandGeometry actual = ValidateGroomDocument(document, blocks);
    EXPECT_EQ(actual.positions, expected.positions) << c.what;
    EXPECT_EQ(actual.counts, expected.counts) << c.what;
  }
}

}  // namespace
}  // namespace groom
