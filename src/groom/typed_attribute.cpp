#include "groom/typed_attribute.h"

#include "groom/attribute_kind.h"
#include "groom/bulk_array.h"
#include "groom/groom_error.h"
#include "groom/numeric_rules.h"

#include <cassert>
#include <string>

namespace groom {
namespace {

// Element conversions, one per kind: each converts element k of `values` into `out`, or
// returns the kind rule's message.

template <typename Elements>
const char* ToFloat(const Elements& values, std::size_t k, float& out) {
  return ConvertPlausibleFloat(values.At(k), out);
}

template <typename Elements>
const char* ToInt32(const Elements& values, std::size_t k, std::int32_t& out) {
  return ConvertStrictInt32(values.At(k), out);
}

template <typename Elements>
const char* ToString(const Elements& values, std::size_t k, std::string& out) {
  if (!values.IsString(k)) return "Mixed string attribute types";
  if constexpr (std::is_same_v<Elements, ValueElements>) out = *AsString(values.At(k));
  return nullptr;
}

template <typename Vec, typename Elements, typename Convert>
const char* ToTuple(const Elements& values, std::size_t k, Vec& out, const char* extent_message,
                    const Convert& convert) {
  if (values.TupleSize(k) != static_cast<std::size_t>(Vec::dimensions())) return extent_message;
  for (unsigned j = 0; j < Vec::dimensions(); ++j) {
    if (const char* failure = convert(values.At(k, j), out[j])) return failure;
  }
  return nullptr;
}

template <typename Vec, typename Elements>
const char* ToFloatTuple(const Elements& values, std::size_t k, Vec& out) {
  return ToTuple(values, k, out, "Mixed vector extent",
                 [](const auto& component, float& x) { return ConvertPlausibleFloat(component, x); });
}

template <typename Elements>
const char* ToVec3i(const Elements& values, std::size_t k, Imath::V3i& out) {
  return ToTuple(values, k, out, "Mixed guide extent",
                 [](const auto& component, int& x) { return ConvertStrictInt32(component, x); });
}

using Converted = std::variant<AttributeValues, KindFailure>;

// Converts every element in order into one contiguous array of T.
template <typename T, typename Elements, typename Convert>
Converted ConvertAll(const Elements& values, const Convert& convert) {
  std::vector<T> converted(values.Size());
  for (std::size_t k = 0; k < values.Size(); ++k) {
    if (const char* failure = convert(values, k, converted[k])) return KindFailure{failure};
  }
  return AttributeValues{std::move(converted)};
}

template <typename Elements>
Converted ConvertKind(AttributeKind kind, const Elements& values) {
  switch (kind) {
    case AttributeKind::Float: return ConvertAll<float>(values, ToFloat<Elements>);
    case AttributeKind::Int32: return ConvertAll<std::int32_t>(values, ToInt32<Elements>);
    case AttributeKind::String: return ConvertAll<std::string>(values, ToString<Elements>);
    case AttributeKind::Vec2f: return ConvertAll<Imath::V2f>(values, ToFloatTuple<Imath::V2f, Elements>);
    case AttributeKind::Vec3f: return ConvertAll<Imath::V3f>(values, ToFloatTuple<Imath::V3f, Elements>);
    case AttributeKind::Vec3i: return ConvertAll<Imath::V3i>(values, ToVec3i<Elements>);
  }
  return KindFailure{kUnsupportedTupleMessage};  // not reached: every kind is handled above
}

}  // namespace

TypedAttribute ConvertAttribute(std::string_view name, const Value& given) {
  const std::optional<BulkArray> bulk = AsBulkArray(given);
  assert(bulk && SizeOf(*bulk) > 0);
  const BulkArray& values = *bulk;
  const std::optional<AttributeKind> kind = ClassifyAttribute(name, values);
  if (!kind) return {name, &given, KindFailure{kUnsupportedTupleMessage}};
  return {name, &given, std::visit([&](const auto& elements) { return ConvertKind(*kind, elements); }, values)};
}

const AttributeValues& ValuesToWrite(const TypedAttribute& attribute) {
  if (const KindFailure* failure = std::get_if<KindFailure>(&attribute.converted)) {
    throw GroomError(failure->message, std::string(attribute.name));
  }
  return std::get<AttributeValues>(attribute.converted);
}

}  // namespace groom
