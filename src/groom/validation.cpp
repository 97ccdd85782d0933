#include "groom/validation.h"

#include "groom/bulk_array.h"
#include "groom/groom_error.h"
#include "groom/numeric_rules.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace groom {
namespace {

[[noreturn]] void Fail(const char* message, std::string_view member) { throw GroomError(message, std::string(member)); }

// A numeric rule's verdict on an element of `member`.
template <typename T, typename Element>
T Converted(const Element& element, std::string_view member) {
  T out{};
  const char* failure = nullptr;
  if constexpr (std::is_same_v<T, float>) {
    failure = ConvertPlausibleFloat(element, out);
  } else {
    failure = ConvertStrictInt32(element, out);
  }
  if (failure != nullptr) Fail(failure, member);
  return out;
}

struct GroomSize {
  std::uint64_t strands = 0;  // S, the length of "counts"
  std::uint64_t points = 0;   // N, the sum of the counts
};

// The member `name` of the root as a bulk array, if it is one.
std::optional<BulkArray> FindBulkArray(const Groom& groom, std::string_view name) {
  const Value* member = FindMember(groom.members, name);
  if (member == nullptr) return std::nullopt;
  return AsBulkArray(*member);
}

BulkArray RequirePositions(const Groom& groom) {
  std::optional<BulkArray> positions = FindBulkArray(groom, kPositions);
  if (!positions) Fail("Missing positions", kPositions);
  return *positions;
}

BulkArray RequireCounts(const Groom& groom) {
  std::optional<BulkArray> counts = FindBulkArray(groom, kCounts);
  if (!counts || SizeOf(*counts) == 0) Fail("Missing strand counts", kCounts);
  return *counts;
}

template <typename Elements>
std::vector<std::int32_t> ConvertCounts(const Elements& counts) {
  std::vector<std::int32_t> converted(counts.Size());
  for (std::size_t k = 0; k < counts.Size(); ++k) {
    converted[k] = Converted<std::int32_t>(counts.At(k), kCounts);
    if (converted[k] < 2) Fail("Every strand needs at least two points", kCounts);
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
  assert(positions.Size() <= kMaxGroomPoints);
  std::vector<Imath::V3f> converted(positions.Size());
  for (std::size_t k = 0; k < positions.Size(); ++k) {
    if (positions.TupleSize(k) != 3) Fail("Positions must be XYZ triples", kPositions);
    // One coordinate after the other: the first that fails gives the message.
    for (unsigned j = 0; j < 3; ++j) converted[k][j] = Converted<float>(positions.At(k, j), kPositions);
  }
  return converted;
}

void CheckCoordinates(const Groom& groom) {
  const Value* coordinates = FindMember(groom.members, kCoordinates);
  const std::string* token = coordinates == nullptr ? nullptr : AsString(*coordinates);
  if (token == nullptr || !IsAcceptedCoordinateToken(*token)) {
    Fail("Export requires explicit Unreal centimeter coordinate convention", kCoordinates);
  }
}

std::uint64_t DomainLength(AttributeDomain domain, const GroomSize& size) {
  switch (domain) {
    case AttributeDomain::Point: return size.points;
    case AttributeDomain::Strand: return size.strands;
    case AttributeDomain::Groom: break;
  }
  return 1;
}

// "Unsupported <name> at <collection> index <k>; explicitly resample ..."
[[noreturn]] void FailCurveAttribute(std::string_view name, std::string_view collection, std::size_t index) {
  std::string message = "Unsupported ";
  message.append(name).append(" at ").append(collection).append(" index ");
  message.append(std::to_string(index));
  message.append("; explicitly resample to nonperiodic linear strands before export");
  throw GroomError(message.c_str(), std::string(name));
}

// Widths: plausible floats, none negative; they are the attribute's converted values.
template <typename Elements>
std::vector<float> ConvertWidths(const Elements& values) {
  std::vector<float> widths(values.Size());
  for (std::size_t k = 0; k < values.Size(); ++k) {
    widths[k] = Converted<float>(values.At(k), kWidthName);
    if (widths[k] < 0.0f) Fail("Negative groom width", kWidthName);
  }
  return widths;
}

// Guides: 0 or 1; they are the attribute's converted values.
template <typename Elements>
std::vector<std::int32_t> ConvertGuides(const Elements& values) {
  std::vector<std::int32_t> guides(values.Size());
  for (std::size_t k = 0; k < values.Size(); ++k) {
    guides[k] = Converted<std::int32_t>(values.At(k), kGuideName);
    if (guides[k] != 0 && guides[k] != 1) Fail("groom_guide must be 0 or 1", kGuideName);
  }
  return guides;
}

// Every element must be the string `expected`.
template <typename Elements>
void CheckCurveAttribute(std::string_view name, std::string_view collection, const Elements& values,
                         std::string_view expected) {
  for (std::size_t k = 0; k < values.Size(); ++k) {
    const bool equal = [&] {
      if constexpr (std::is_same_v<Elements, ValueElements>) {
        const std::string* text = AsString(values.At(k));
        return text != nullptr && *text == expected;
      } else {
        return false;
      }
    }();
    if (!equal) FailCurveAttribute(name, collection, k);
  }
}

// Applies the rule of a special attribute name, converting where the rule already does; other
// names are converted by their kind.
TypedAttribute CheckAndConvert(std::string_view name, std::string_view collection, const Value& given,
                               const BulkArray& values) {
  if (name == kWidthName) {
    return {name, &given, AttributeValues{std::visit([](const auto& elements) { return ConvertWidths(elements); }, values)}};
  }
  if (name == kGuideName) {
    return {name, &given, AttributeValues{std::visit([](const auto& elements) { return ConvertGuides(elements); }, values)}};
  }
  if (name == kBasisTypeName || name == kCurveTypeName) {
    const std::string_view expected = name == kBasisTypeName ? "NoBasis" : "Linear";
    std::visit([&](const auto& elements) { CheckCurveAttribute(name, collection, elements, expected); }, values);
  }
  return ConvertAttribute(name, given);
}

std::vector<TypedAttribute> CheckCollection(const Groom& groom, const AttributeCollection& collection,
                                            const GroomSize& size) {
  std::vector<TypedAttribute> converted;
  const Value* attributes = FindMember(groom.members, collection.name);
  if (attributes == nullptr) return converted;
  const Object* members = AsObject(*attributes);
  if (members == nullptr) Fail("Attribute collections must be objects", collection.name);
  const std::uint64_t length = DomainLength(collection.domain, size);
  converted.reserve(members->size());
  for (const Member& attribute : *members) {
    if (!HasGroomPrefix(attribute.name)) Fail("Only groom_ attributes are accepted", attribute.name);
    const std::optional<BulkArray> values = AsBulkArray(attribute.value);
    if (!values || SizeOf(*values) != length) Fail("Attribute length differs from its domain", attribute.name);
    converted.push_back(CheckAndConvert(attribute.name, collection.name, attribute.value, *values));
  }
  return converted;
}

void CheckDeclaredCount(const Groom& groom, std::string_view member, std::uint64_t actual, const char* message) {
  const Value* declared = FindMember(groom.members, member);
  if (declared == nullptr) return;
  const std::optional<std::uint64_t> count = ReadDeclaredCount(*declared);
  if (!count || *count != actual) Fail(message, member);
}

}  // namespace

CheckedGroom ValidateGroomDocument(const Groom& groom) {
  const BulkArray positions = RequirePositions(groom);
  const BulkArray counts = RequireCounts(groom);
  const std::size_t point_count = SizeOf(positions);
  if (point_count > kMaxGroomPoints) Fail("Too many groom points", kPositions);

  CheckedGroom checked;
  checked.strands.counts = std::visit([](const auto& elements) { return ConvertCounts(elements); }, counts);
  const std::int64_t sum = Sum(checked.strands.counts);
  if (sum != static_cast<std::int64_t>(point_count)) Fail("Strand counts do not match point count", kCounts);
  const GroomSize size{SizeOf(counts), static_cast<std::uint64_t>(sum)};

  checked.strands.positions = std::visit([](const auto& elements) { return ConvertPositions(elements); }, positions);
  CheckCoordinates(groom);
  for (std::size_t i = 0; i < kAttributeCollections.size(); ++i) {
    checked.collections[i] = CheckCollection(groom, kAttributeCollections[i], size);
  }
  CheckDeclaredCount(groom, kStrandCount, size.strands, "Declared strand count differs");
  CheckDeclaredCount(groom, kPointCount, size.points, "Declared point count differs");
  return checked;
}

}  // namespace groom
