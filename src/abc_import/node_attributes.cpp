#include "abc_import/node_attributes.h"

#include "abc_import/element_values.h"
#include "abc_import/geom_param_attribute.h"
#include "abc_import/user_property_attribute.h"
#include "abc_reader/reader_errors.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

using groom::AttributeDomain;
using groom::JsonValue;

void ImportProperty(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                    NodeAttributeSet& attributes, NodeCounts counts, bool user_properties,
                    groom::JsonAllocator& allocator) {
  if (user_properties && header.type == abc::PropertyType::Scalar) {
    ReadGroomUserProperty(compound, header, attributes, allocator);
    return;
  }
  for (const abc::TypedTraits& traits : kGeomParamReaders) {
    if (ReadGeomParamAttribute(compound, header, traits, attributes, counts, allocator)) return;
  }
  abc::ThrowNamed("Unsupported groom attribute type: ", header.name);
}

AttributeDomain WidthDomain(abc::GeometryScope scope) {
  const std::optional<AttributeDomain> domain = groom_archive::DomainOfScope(scope);
  if (!domain) throw std::runtime_error("Unknown width scope");
  return *domain;
}

}  // namespace

void ImportNodeAttributes(const abc::CompoundReader& compound, NodeAttributeSet& attributes, NodeCounts counts,
                          bool user_properties, groom::JsonAllocator& allocator) {
  if (!compound.Valid()) return;
  for (std::size_t i = 0; i < compound.NumProperties(); ++i) {
    const abc::PropertyHeader& header = compound.Header(i);
    if (!groom::HasGroomPrefix(header.name)) continue;
    ImportProperty(compound, header, attributes, counts, user_properties, allocator);
  }
}

void ImportWidthAttribute(const abc::CurvesReader& curves, NodeAttributeSet& attributes,
                          groom::JsonAllocator& allocator) {
  if (!curves.HasWidths()) return;
  for (const IndexedObject* domain : {&attributes.point, &attributes.strand, &attributes.groom}) {
    if (domain->Find(groom::kWidthName) != nullptr) return;  // the explicit attribute wins
  }
  const abc::GeomParamSample sample = curves.ReadWidths();
  const AttributeDomain domain = WidthDomain(sample.scope);
  if (sample.Values().size() != sample.element_count * sizeof(float)) {
    abc::ThrowDamaged();
  }
  JsonValue widths(rapidjson::kArrayType);
  widths.Reserve(static_cast<rapidjson::SizeType>(sample.element_count), allocator);
  const std::span<const std::byte> values(sample.Values());
  for (std::size_t i = 0; i < sample.element_count; ++i) {
    widths.PushBack(NumericElement(abc::Pod::Float32, 1, values.subspan(i * sizeof(float), sizeof(float)), allocator),
                    allocator);
  }
  DomainObject(attributes, domain).Set(groom::kWidthName, std::move(widths), allocator);
}

NodeAttributeSet BuildNodeAttributes(const abc::CurvesReader& curves, NodeCounts counts,
                                     groom::JsonAllocator& allocator) {
  NodeAttributeSet attributes;
  ImportNodeAttributes(curves.ArbGeomParams(), attributes, counts, false, allocator);
  ImportWidthAttribute(curves, attributes, allocator);
  ImportNodeAttributes(curves.UserProperties(), attributes, counts, true, allocator);
  return attributes;
}

}  // namespace abc_import
