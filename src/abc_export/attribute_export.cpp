#include "abc_export/attribute_export.h"

#include "abc_writer/property_writers.h"
#include "groom/attribute_kind.h"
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

void RequireTuple(const JsonValue& element, rapidjson::SizeType extent, const char* message) {
  if (!element.IsArray() || element.Size() != extent) throw std::runtime_error(message);
}

// Element conversions, one per kind. Each checks the element's shape before it converts the
// components, in component order.

std::string ToString(const JsonValue& element) {
  if (!element.IsString()) throw std::runtime_error("Mixed string attribute types");
  return std::string(groom::JsonString(element));
}

Imath::V2f ToVec2f(const JsonValue& element) {
  RequireTuple(element, 2, "Mixed vector extent");
  return Imath::V2f{groom::ReadPlausibleFloat(element[0]), groom::ReadPlausibleFloat(element[1])};
}

Imath::V3f ToVec3f(const JsonValue& element) {
  RequireTuple(element, 3, "Mixed vector extent");
  return Imath::V3f{groom::ReadPlausibleFloat(element[0]), groom::ReadPlausibleFloat(element[1]),
                    groom::ReadPlausibleFloat(element[2])};
}

Imath::V3i ToVec3i(const JsonValue& element) {
  RequireTuple(element, 3, "Mixed guide extent");
  return Imath::V3i{groom::ReadStrictInt32(element[0]), groom::ReadStrictInt32(element[1]),
                    groom::ReadStrictInt32(element[2])};
}

// Converts every element in order into one contiguous array and writes it as one sample.
template <auto Convert>
void WriteTypedAttribute(abc::CompoundWriter compound, std::string_view name, const JsonValue& values,
                         abc::GeometryScope scope) {
  using Element = std::invoke_result_t<decltype(Convert), const JsonValue&>;
  std::vector<Element> converted;
  converted.reserve(values.Size());
  for (const JsonValue& element : values.GetArray()) converted.push_back(Convert(element));
  abc::WriteGeomParam(compound, name, scope, std::span<const Element>(converted));
}

// The kind table: one typed writer per attribute kind.
using TypedAttributeWriter = void (*)(abc::CompoundWriter, std::string_view, const JsonValue&, abc::GeometryScope);

TypedAttributeWriter WriterFor(groom::AttributeKind kind) {
  switch (kind) {
    case groom::AttributeKind::Float: return WriteTypedAttribute<groom::ReadPlausibleFloat>;
    case groom::AttributeKind::Int32: return WriteTypedAttribute<groom::ReadStrictInt32>;
    case groom::AttributeKind::String: return WriteTypedAttribute<ToString>;
    case groom::AttributeKind::Vec2f: return WriteTypedAttribute<ToVec2f>;
    case groom::AttributeKind::Vec3f: return WriteTypedAttribute<ToVec3f>;
    case groom::AttributeKind::Vec3i: return WriteTypedAttribute<ToVec3i>;
  }
  throw std::logic_error("Unknown attribute kind");
}

}  // namespace

void WriteAttributeCollection(abc::CompoundWriter compound, const JsonValue& collection, abc::GeometryScope scope,
                              NameRegistry& registry, groom::IndexedObject& shadows, groom::JsonAllocator& allocator) {
  for (const auto& attribute : collection.GetObject()) {
    const std::string_view name = groom::JsonString(attribute.name);
    if (Contains(registry, name)) {
      shadows.Set(name, JsonValue(attribute.value, allocator), allocator);
      continue;
    }
    Register(registry, name);
    const groom::AttributeKind kind = groom::ClassifyAttribute(name, attribute.value);
    WriterFor(kind)(compound, name, attribute.value, scope);
  }
}

}  // namespace abc_export
