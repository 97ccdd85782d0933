#include "abc_export/attribute_export.h"

#include "abc_writer/property_writers.h"
#include "groom/attribute_kind.h"
#include "groom/bulk_array.h"
#include "groom/numeric_rules.h"

#include <Imath/ImathVec.h>

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace abc_export {
namespace {

using groom::JsonValue;

template <typename Elements>
void RequireTuple(const Elements& values, std::size_t k, std::size_t extent, const char* message) {
  if (values.TupleSize(k) != extent) throw std::runtime_error(message);
}

// Element conversions, one per kind: element k of an attribute's values. Each checks the
// element's shape before it converts the components, in component order.

constexpr auto kToFloat = [](const auto& values, std::size_t k) { return groom::ReadPlausibleFloat(values.At(k)); };

constexpr auto kToInt32 = [](const auto& values, std::size_t k) { return groom::ReadStrictInt32(values.At(k)); };

constexpr auto kToString = [](const auto& values, std::size_t k) {
  const auto& element = values.At(k);
  if (!element.IsString()) throw std::runtime_error("Mixed string attribute types");
  return std::string(groom::JsonString(element));
};

constexpr auto kToVec2f = [](const auto& values, std::size_t k) {
  RequireTuple(values, k, 2, "Mixed vector extent");
  return Imath::V2f{groom::ReadPlausibleFloat(values.At(k, 0)), groom::ReadPlausibleFloat(values.At(k, 1))};
};

constexpr auto kToVec3f = [](const auto& values, std::size_t k) {
  RequireTuple(values, k, 3, "Mixed vector extent");
  return Imath::V3f{groom::ReadPlausibleFloat(values.At(k, 0)), groom::ReadPlausibleFloat(values.At(k, 1)),
                    groom::ReadPlausibleFloat(values.At(k, 2))};
};

constexpr auto kToVec3i = [](const auto& values, std::size_t k) {
  RequireTuple(values, k, 3, "Mixed guide extent");
  return Imath::V3i{groom::ReadStrictInt32(values.At(k, 0)), groom::ReadStrictInt32(values.At(k, 1)),
                    groom::ReadStrictInt32(values.At(k, 2))};
};

// Converts every element in order into one contiguous array and writes it as one sample.
template <typename Elements, typename Convert>
void WriteConverted(abc::CompoundWriter compound, std::string_view name, const Elements& values,
                    abc::GeometryScope scope, const Convert& convert) {
  using Element = std::invoke_result_t<Convert, const Elements&, std::size_t>;
  std::vector<Element> converted;
  converted.reserve(values.Size());
  for (std::size_t k = 0; k < values.Size(); ++k) converted.push_back(convert(values, k));
  abc::WriteGeomParam(compound, name, scope, std::span<const Element>(converted));
}

// The kind table: one conversion per attribute kind.
template <typename Elements>
void WriteTypedAttribute(abc::CompoundWriter compound, std::string_view name, groom::AttributeKind kind,
                         const Elements& values, abc::GeometryScope scope) {
  switch (kind) {
    case groom::AttributeKind::Float: return WriteConverted(compound, name, values, scope, kToFloat);
    case groom::AttributeKind::Int32: return WriteConverted(compound, name, values, scope, kToInt32);
    case groom::AttributeKind::String: return WriteConverted(compound, name, values, scope, kToString);
    case groom::AttributeKind::Vec2f: return WriteConverted(compound, name, values, scope, kToVec2f);
    case groom::AttributeKind::Vec3f: return WriteConverted(compound, name, values, scope, kToVec3f);
    case groom::AttributeKind::Vec3i: return WriteConverted(compound, name, values, scope, kToVec3i);
  }
  throw std::logic_error("Unknown attribute kind");
}

}  // namespace

void WriteAttributeCollection(abc::CompoundWriter compound, const JsonValue& collection,
                              const groom::NumberBlocks& blocks, abc::GeometryScope scope, NameRegistry& registry,
                              groom::IndexedObject& shadows, groom::JsonAllocator& allocator) {
  for (const auto& attribute : collection.GetObject()) {
    const std::string_view name = groom::JsonString(attribute.name);
    const groom::BulkArray values = groom::AsBulkArray(attribute.value, blocks).value();
    if (Contains(registry, name)) {
      shadows.Set(name, groom::CopyAsJson(values, allocator), allocator);
      continue;
    }
    Register(registry, name);
    const groom::AttributeKind kind = groom::ClassifyAttribute(name, values);
    std::visit([&](const auto& elements) { WriteTypedAttribute(compound, name, kind, elements, scope); }, values);
  }
}

}  // namespace abc_export
