/*
 * Converts an attribute given as a bulk array, either an array of values or a numeric column, into
 * one typed vector of its classified kind. A failing element's message is kept instead of being
 * thrown. ConvertAttribute classifies the kind, then dispatches on which alternative the bulk
 * array holds. Value arrays go element by element through a per-kind rule. Columns go through
 * ConvertColumn, with the archive-type rule applied to each double. ValuesToWrite later turns a
 * stored failure into a GroomError naming the attribute.
 */
#include "groom/typed_attribute.h"

#include "groom/attribute_kind.h"
#include "groom/bulk_array.h"
#include "groom/column_doubles.h"
#include "groom/groom_error.h"
#include "groom/numeric_rules.h"

#include <cassert>
#include <string>

namespace groom {
namespace {

// The message for any element of a string attribute that is not a string.
constexpr const char* kMixedStrings = "Mixed string attribute types";

using Converted = std::variant<AttributeValues, KindFailure>;

// The element rules of an array of values, one per kind: each converts element k of `values`
// into `out`, or returns the kind rule's message.

const char* ToFloat(const ValueElements& values, std::size_t k, float& out) {
  return ConvertPlausibleFloat(values.At(k), out);
}

const char* ToInt32(const ValueElements& values, std::size_t k, std::int32_t& out) {
  return ConvertStrictInt32(values.At(k), out);
}

const char* ToString(const ValueElements& values, std::size_t k, std::string& out) {
  const std::string* text = AsString(values.At(k));
  if (text == nullptr) return kMixedStrings;
  out = *text;
  return nullptr;
}

template <typename Vec, typename Convert>
const char* ToTuple(const ValueElements& values, std::size_t k, Vec& out, const char* extent_message,
                    const Convert& convert) {
  // The tuple must have exactly the vector's number of dimensions, for example 3 for V3f. A
  // 2-element tuple gets the extent message before any of its components is converted.
  if (values.TupleSize(k) != static_cast<std::size_t>(Vec::dimensions())) return extent_message;
  for (unsigned j = 0; j < Vec::dimensions(); ++j) {
    // Components are converted in order, and the first failing component's message is returned,
    // leaving the components already written in `out`.
    if (const char* failure = convert(values.At(k, j), out[j])) return failure;
  }
  return nullptr;
}

template <typename Vec>
const char* ToFloatTuple(const ValueElements& values, std::size_t k, Vec& out) {
  return ToTuple(values, k, out, "Mixed vector extent",
                 [](const Value& component, float& x) { return ConvertPlausibleFloat(component, x); });
}

const char* ToVec3i(const ValueElements& values, std::size_t k, Imath::V3i& out) {
  return ToTuple(values, k, out, "Mixed guide extent",
                 [](const Value& component, int& x) { return ConvertStrictInt32(component, x); });
}

// Converts every element in order into one contiguous array of T.
template <typename T, typename Convert>
Converted ConvertAll(const ValueElements& values, const Convert& convert) {
  // The vector is sized up front and filled in place. On a failure it is dropped, and only the
  // message of element k is kept.
  std::vector<T> converted(values.Size());
  for (std::size_t k = 0; k < values.Size(); ++k) {
    if (const char* failure = convert(values, k, converted[k])) return KindFailure{failure};
  }
  return AttributeValues{std::move(converted)};
}

Converted ConvertKind(AttributeKind kind, const ValueElements& values) {
  switch (kind) {
    case AttributeKind::Float: return ConvertAll<float>(values, ToFloat);
    case AttributeKind::Int32: return ConvertAll<std::int32_t>(values, ToInt32);
    case AttributeKind::String: return ConvertAll<std::string>(values, ToString);
    case AttributeKind::Vec2f: return ConvertAll<Imath::V2f>(values, ToFloatTuple<Imath::V2f>);
    case AttributeKind::Vec3f: return ConvertAll<Imath::V3f>(values, ToFloatTuple<Imath::V3f>);
    case AttributeKind::Vec3i: return ConvertAll<Imath::V3i>(values, ToVec3i);
  }
  return KindFailure{kUnsupportedTupleMessage};  // not reached: every kind is handled above
}

// A column's numbers converted into T's components by T's component rule, in one loop. The
// kind follows from the column's width, so its elements have the kind's shape.
template <typename T>
Converted ConvertNumbers(const Column& column) {
  std::vector<T> converted;
  // The generic lambda lets ConvertColumn pass either a float or an int32 component, and each
  // picks its archive-type overload for the double.
  const auto convert = [](double x, auto& out) { return ConvertToArchiveType(x, out); };
  if (const char* failure = ConvertColumn(column, converted, convert)) return KindFailure{failure};
  return AttributeValues{std::move(converted)};
}

Converted ConvertKind(AttributeKind kind, const ColumnElements& values) {
  const Column& column = values.Numbers();
  switch (kind) {
    case AttributeKind::Float: return ConvertNumbers<float>(column);
    case AttributeKind::Int32: return ConvertNumbers<std::int32_t>(column);
    case AttributeKind::String: return KindFailure{kMixedStrings};  // not reached: a column holds no strings
    case AttributeKind::Vec2f: return ConvertNumbers<Imath::V2f>(column);
    case AttributeKind::Vec3f: return ConvertNumbers<Imath::V3f>(column);
    case AttributeKind::Vec3i: return ConvertNumbers<Imath::V3i>(column);
  }
  return KindFailure{kUnsupportedTupleMessage};  // not reached: every kind is handled above
}

}  // namespace

TypedAttribute ConvertAttribute(std::string_view name, const Value& given) {
  const std::optional<BulkArray> bulk = AsBulkArray(given);
  // The precondition is checked only by assert.
  assert(bulk && SizeOf(*bulk) > 0);
  const BulkArray& values = *bulk;
  const std::optional<AttributeKind> kind = ClassifyAttribute(name, values);
  // An attribute that cannot be classified still yields a TypedAttribute, carrying
  // kUnsupportedTupleMessage for ValuesToWrite to throw.
  if (!kind) return {name, &given, KindFailure{kUnsupportedTupleMessage}};
  // std::visit picks the ConvertKind overload for value elements or for column elements, whichever
  // the bulk array holds.
  return {name, &given, std::visit([&](const auto& elements) { return ConvertKind(*kind, elements); }, values)};
}

const AttributeValues& ValuesToWrite(const TypedAttribute& attribute) {
  if (const KindFailure* failure = std::get_if<KindFailure>(&attribute.converted)) {
    // The failure is thrown only here, when the export writes this attribute, with the attribute's
    // name copied into the error.
    throw GroomError(failure->message, std::string(attribute.name));
  }
  return std::get<AttributeValues>(attribute.converted);
}

}  // namespace groom
