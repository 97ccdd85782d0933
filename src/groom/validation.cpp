#include "groom/validation.h"

#include "groom/bulk_array.h"
#include "groom/numeric_rules.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace groom {
namespace {

[[noreturn]] void Fail(const char* message) { throw std::runtime_error(message); }

struct GroomSize {
  std::uint64_t strands = 0;  // S, the length of "counts"
  std::uint64_t points = 0;   // N, the sum of the counts
};

// The member `name` of the root as a bulk array, if it is one.
std::optional<BulkArray> FindBulkArray(const JsonValue& root, std::string_view name, const NumberBlocks& blocks) {
  const JsonValue* member = FindMember(root, name);
  if (member == nullptr) return std::nullopt;
  return AsBulkArray(*member, blocks);
}

BulkArray RequirePositions(const JsonValue& root, const NumberBlocks& blocks) {
  std::optional<BulkArray> positions = FindBulkArray(root, kPositions, blocks);
  if (!positions) Fail("Missing positions");
  return *positions;
}

BulkArray RequireCounts(const JsonValue& root, const NumberBlocks& blocks) {
  std::optional<BulkArray> counts = FindBulkArray(root, kCounts, blocks);
  if (!counts || SizeOf(*counts) == 0) Fail("Missing strand counts");
  return *counts;
}

template <typename Elements>
std::vector<std::int32_t> ConvertCounts(const Elements& counts) {
  std::vector<std::int32_t> converted;
  converted.reserve(counts.Size());
  for (std::size_t k = 0; k < counts.Size(); ++k) {
    const std::int32_t points = ReadStrictInt32(counts.At(k));
    if (points < 2) Fail("Every strand needs at least two points");
    converted.push_back(points);
  }
  return converted;
}

// Each count is at most 2^31 - 1 and there are fewer than 2^32 of them, so the signed 64-bit
// sum cannot overflow.
std::int64_t Sum(const std::vector<std::int32_t>& counts) {
  std::int64_t sum = 0;
  for (const std::int32_t points : counts) sum += points;
  return sum;
}

// Precondition: the size of `positions` is at most kMaxGroomPoints.
template <typename Elements>
std::vector<Imath::V3f> ConvertPositions(const Elements& positions) {
  std::vector<Imath::V3f> converted;
  converted.reserve(positions.Size());
  for (std::size_t k = 0; k < positions.Size(); ++k) {
    if (positions.TupleSize(k) != 3) Fail("Positions must be XYZ triples");
    // One coordinate after the other: the first that fails gives the message.
    const float x = ReadPlausibleFloat(positions.At(k, 0));
    const float y = ReadPlausibleFloat(positions.At(k, 1));
    const float z = ReadPlausibleFloat(positions.At(k, 2));
    converted.emplace_back(x, y, z);
  }
  return converted;
}

void CheckCoordinates(const JsonValue& root) {
  const JsonValue* coordinates = FindMember(root, kCoordinates);
  if (coordinates == nullptr || !coordinates->IsString() ||
      !IsAcceptedCoordinateToken(JsonString(*coordinates))) {
    Fail("Export requires explicit Unreal centimeter coordinate convention");
  }
}

std::uint64_t DomainLength(AttributeDomain domain, const GroomSize& size) {
  switch (domain) {
    case AttributeDomain::Point:
      return size.points;
    case AttributeDomain::Strand:
      return size.strands;
    case AttributeDomain::Groom:
      break;
  }
  return 1;
}

// "Unsupported <name> at <collection> index <k>; explicitly resample ..."
[[noreturn]] void FailCurveAttribute(std::string_view name, std::string_view collection,
                                     std::size_t index) {
  std::string message = "Unsupported ";
  message.append(name).append(" at ").append(collection).append(" index ");
  message.append(std::to_string(index));
  message.append("; explicitly resample to nonperiodic linear strands before export");
  throw std::runtime_error(message);
}

void CheckWidth(const JsonValue& element) {
  if (ReadPlausibleFloat(element) < 0.0f) Fail("Negative groom width");
}

void CheckGuide(const JsonValue& element) {
  const std::int32_t guide = ReadStrictInt32(element);
  if (guide != 0 && guide != 1) Fail("groom_guide must be 0 or 1");
}

bool IsStringEqual(const JsonValue& element, std::string_view expected) {
  return element.IsString() && JsonString(element) == expected;
}

// Applies the rule of a special attribute name to each element; other names pass unexamined.
template <typename Elements>
void CheckSpecialElements(std::string_view name, std::string_view collection, const Elements& values) {
  for (std::size_t k = 0; k < values.Size(); ++k) {
    const auto& element = values.At(k);
    if (name == kWidthName) {
      CheckWidth(element);
    } else if (name == kGuideName) {
      CheckGuide(element);
    } else if (name == kBasisTypeName) {
      if (!IsStringEqual(element, "NoBasis")) FailCurveAttribute(name, collection, k);
    } else if (name == kCurveTypeName) {
      if (!IsStringEqual(element, "Linear")) FailCurveAttribute(name, collection, k);
    } else {
      return;
    }
  }
}

void CheckCollection(const JsonValue& root, const AttributeCollection& collection, const GroomSize& size,
                     const NumberBlocks& blocks) {
  const JsonValue* attributes = FindMember(root, collection.name);
  if (attributes == nullptr) return;
  if (!attributes->IsObject()) Fail("Attribute collections must be objects");
  const std::uint64_t length = DomainLength(collection.domain, size);
  for (const auto& attribute : attributes->GetObject()) {
    const std::string_view name = JsonString(attribute.name);
    if (!HasGroomPrefix(name)) Fail("Only groom_ attributes are accepted");
    const std::optional<BulkArray> values = AsBulkArray(attribute.value, blocks);
    if (!values || SizeOf(*values) != length) Fail("Attribute length differs from its domain");
    std::visit([&](const auto& elements) { CheckSpecialElements(name, collection.name, elements); }, *values);
  }
}

void CheckDeclaredCount(const JsonValue& root, std::string_view member, std::uint64_t actual,
                        const char* message) {
  const JsonValue* declared = FindMember(root, member);
  if (declared == nullptr) return;
  const std::optional<std::uint64_t> count = ReadDeclaredCount(*declared);
  if (!count || *count != actual) Fail(message);
}

}  // namespace

StrandGeometry ValidateGroomDocument(const JsonValue& root, const NumberBlocks& blocks) {
  const BulkArray positions = RequirePositions(root, blocks);
  const BulkArray counts = RequireCounts(root, blocks);
  const std::size_t point_count = SizeOf(positions);
  if (point_count > kMaxGroomPoints) Fail("Too many groom points");

  StrandGeometry strands;
  strands.counts = std::visit([](const auto& elements) { return ConvertCounts(elements); }, counts);
  const std::int64_t sum = Sum(strands.counts);
  if (sum != static_cast<std::int64_t>(point_count)) Fail("Strand counts do not match point count");
  const GroomSize size{SizeOf(counts), static_cast<std::uint64_t>(sum)};

  strands.positions = std::visit([](const auto& elements) { return ConvertPositions(elements); }, positions);
  CheckCoordinates(root);
  for (const AttributeCollection& collection : kAttributeCollections) {
    CheckCollection(root, collection, size, blocks);
  }
  CheckDeclaredCount(root, kStrandCount, size.strands, "Declared strand count differs");
  CheckDeclaredCount(root, kPointCount, size.points, "Declared point count differs");
  return strands;
}

}  // namespace groom
