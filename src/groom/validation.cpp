#include "groom/validation.h"

#include "groom/bulk_array.h"
#include "groom/column_doubles.h"
#include "groom/groom_error.h"
#include "groom/numeric_rules.h"
#include "groom/root_members.h"
#include "groom/vocabulary.h"

#include <cassert>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace groom {
namespace {

[[noreturn]] void Fail(const char* message, std::string_view member) { throw GroomError(message, std::string(member)); }

void FailIf(const char* failure, std::string_view member) {
  if (failure != nullptr) Fail(failure, member);
}

struct GroomSize {
  std::uint64_t strands = 0;  // S, the length of "counts"
  std::uint64_t points = 0;   // N, the sum of the counts
};

// The elements of a bulk array of numbers converted by the rule of T (ConvertToArchiveType),
// each then given to the member's own `test` (its message, or nullptr). Throws the first
// failure in element order, naming `member`.
template <typename T, typename Test>
std::vector<T> ConvertNumbers(const BulkArray& values, std::string_view member, const Test& test) {
  const auto convert = [&](const auto& number, T& out) -> const char* {
    if (const char* failure = ConvertToArchiveType(number, out)) return failure;
    return test(out);
  };
  std::vector<T> converted;
  if (const auto* column = std::get_if<ColumnElements>(&values)) {
    // A column of tuples fails at its first element, as an element that is not a number does.
    if (column->Size() > 0 && column->Numbers().width != 0) {
      T unused{};
      Fail(ConvertToArchiveType(Value{}, unused), member);
    }
    FailIf(ConvertColumn(column->Numbers(), converted, convert), member);
    return converted;
  }
  const ValueElements& elements = std::get<ValueElements>(values);
  converted.resize(elements.Size());
  for (std::size_t k = 0; k < elements.Size(); ++k) FailIf(convert(elements.At(k), converted[k]), member);
  return converted;
}

std::vector<std::int32_t> ConvertCounts(const BulkArray& counts) {
  return ConvertNumbers<std::int32_t>(counts, kCounts, [](std::int32_t count) {
    return count < 2 ? "Every strand needs at least two points" : nullptr;
  });
}

// Each count is at most 2^31 - 1 and there are fewer than 2^32 of them, so the signed 64-bit
// sum cannot overflow.
std::int64_t Sum(const std::vector<std::int32_t>& counts) {
  std::int64_t sum = 0;
  for (const std::int32_t points : counts) sum += points;
  return sum;
}

// Each element is checked for its shape, then its coordinates one after the other: the first
// that fails gives the message. Precondition: there are at most kMaxGroomPoints elements.
std::vector<Imath::V3f> ConvertPositions(const BulkArray& positions) {
  assert(SizeOf(positions) <= kMaxGroomPoints);
  constexpr const char* kNotTriples = "Positions must be XYZ triples";
  std::vector<Imath::V3f> converted;
  if (const auto* column = std::get_if<ColumnElements>(&positions)) {
    if (column->Size() > 0 && column->Numbers().width != 3) Fail(kNotTriples, kPositions);
    FailIf(ConvertColumn(column->Numbers(), converted,
                         [](double x, float& out) { return ConvertPlausibleFloat(x, out); }),
           kPositions);
    return converted;
  }
  const ValueElements& elements = std::get<ValueElements>(positions);
  converted.resize(elements.Size());
  for (std::size_t k = 0; k < elements.Size(); ++k) {
    if (elements.TupleSize(k) != 3) Fail(kNotTriples, kPositions);
    for (unsigned j = 0; j < 3; ++j) FailIf(ConvertPlausibleFloat(elements.At(k, j), converted[k][j]), kPositions);
  }
  return converted;
}

void CheckCoordinates(const RootMembers& root) {
  const std::string* token = root.Coordinates();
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

// Every element must be the string `expected`; a column holds none.
void CheckCurveAttribute(std::string_view name, std::string_view collection, const BulkArray& values,
                         std::string_view expected) {
  const auto* elements = std::get_if<ValueElements>(&values);
  for (std::size_t k = 0; k < SizeOf(values); ++k) {
    const std::string* text = elements == nullptr ? nullptr : AsString(elements->At(k));
    if (text == nullptr || *text != expected) FailCurveAttribute(name, collection, k);
  }
}

// Applies the rule of a special attribute name, converting where the rule already does; other
// names are converted by their kind.
TypedAttribute CheckAndConvert(std::string_view name, std::string_view collection, const Value& given,
                               const BulkArray& values) {
  if (name == kWidthName) {
    // Widths: plausible floats, none negative; they are the attribute's converted values.
    return {name, &given, AttributeValues{ConvertNumbers<float>(values, kWidthName, [](float width) {
              return width < 0.0f ? "Negative groom width" : nullptr;
            })}};
  }
  if (name == kGuideName) {
    // Guides: 0 or 1; they are the attribute's converted values.
    return {name, &given, AttributeValues{ConvertNumbers<std::int32_t>(values, kGuideName, [](std::int32_t guide) {
              return guide != 0 && guide != 1 ? "groom_guide must be 0 or 1" : nullptr;
            })}};
  }
  if (name == kBasisTypeName || name == kCurveTypeName) {
    CheckCurveAttribute(name, collection, values, name == kBasisTypeName ? "NoBasis" : "Linear");
  }
  return ConvertAttribute(name, given);
}

std::vector<TypedAttribute> CheckCollection(const CollectionMember& member, const AttributeCollection& collection,
                                            const GroomSize& size) {
  std::vector<TypedAttribute> converted;
  if (member.value == nullptr) return converted;
  if (member.attributes == nullptr) Fail("Attribute collections must be objects", collection.name);
  const std::uint64_t length = DomainLength(collection.domain, size);
  converted.reserve(member.attributes->size());
  for (const Member& attribute : *member.attributes) {
    if (!HasGroomPrefix(attribute.name)) Fail("Only groom_ attributes are accepted", attribute.name);
    const std::optional<BulkArray> values = AsBulkArray(attribute.value);
    if (!values || SizeOf(*values) != length) Fail("Attribute length differs from its domain", attribute.name);
    converted.push_back(CheckAndConvert(attribute.name, collection.name, attribute.value, *values));
  }
  return converted;
}

void CheckDeclaredCount(const Value* declared, std::string_view member, std::uint64_t actual, const char* message) {
  if (declared == nullptr) return;
  const std::optional<std::uint64_t> count = ReadDeclaredCount(*declared);
  if (!count || *count != actual) Fail(message, member);
}

}  // namespace

CheckedGroom ValidateGroomDocument(const Groom& groom) {
  const RootMembers root(groom);
  const std::optional<BulkArray> positions = root.Positions();
  if (!positions) Fail("Missing positions", kPositions);
  const std::optional<BulkArray> counts = root.Counts();
  if (!counts || SizeOf(*counts) == 0) Fail("Missing strand counts", kCounts);
  const std::size_t point_count = SizeOf(*positions);
  if (point_count > kMaxGroomPoints) Fail("Too many groom points", kPositions);

  CheckedGroom checked;
  checked.strands.counts = ConvertCounts(*counts);
  const std::int64_t sum = Sum(checked.strands.counts);
  if (sum != static_cast<std::int64_t>(point_count)) Fail("Strand counts do not match point count", kCounts);
  const GroomSize size{SizeOf(*counts), static_cast<std::uint64_t>(sum)};

  checked.strands.positions = ConvertPositions(*positions);
  CheckCoordinates(root);
  for (std::size_t i = 0; i < kAttributeCollections.size(); ++i) {
    checked.collections[i] = CheckCollection(root.Collection(i), kAttributeCollections[i], size);
  }
  CheckDeclaredCount(root.StrandCount(), kStrandCount, size.strands, "Declared strand count differs");
  CheckDeclaredCount(root.PointCount(), kPointCount, size.points, "Declared point count differs");
  return checked;
}

}  // namespace groom
