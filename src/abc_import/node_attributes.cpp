/*
 * Builds one curve node's attribute set from three sources in order. First come the "groom_"
 * arbitrary geometry parameters, then the curves width parameter, then the "groom_" user
 * properties. Among user properties, scalars are groom user properties and other kinds go through
 * the geometry parameter readers. Each value is set in the domain its scope picks, and a property
 * no reader accepts stops the import.
 */
#include "abc_import/node_attributes.h"

#include "abc_import/element_values.h"
#include "abc_import/geom_param_attribute.h"
#include "abc_import/user_property_attribute.h"
#include "abc_reader/reader_errors.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace abc_import {
namespace {

using groom::AttributeDomain;

void ImportProperty(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                    NodeAttributeSet& attributes, NodeCounts counts, bool user_properties) {
  // Only scalar user properties take this path; non-scalar user properties are read like arbitrary
  // geometry parameters.
  if (user_properties && header.type == abc::PropertyType::Scalar) {
    ReadGroomUserProperty(compound, header, attributes);
    return;
  }
  // The readers are tried in kGeomParamReaders order and the first that accepts decides; if none
  // accepts, the throw below is reached.
  for (const abc::TypedTraits& traits : kGeomParamReaders) {
    if (ReadGeomParamAttribute(compound, header, traits, attributes, counts)) return;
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
                          bool user_properties) {
  if (!compound.Valid()) return;
  for (std::size_t i = 0; i < compound.NumProperties(); ++i) {
    const abc::PropertyHeader& header = compound.Header(i);
    if (!groom::HasGroomPrefix(header.name)) continue;
    ImportProperty(compound, header, attributes, counts, user_properties);
  }
}

void ImportWidthAttribute(const abc::CurvesReader& curves, NodeAttributeSet& attributes) {
  if (!curves.HasWidths()) return;
  for (const IndexedObject* domain : {&attributes.point, &attributes.strand, &attributes.groom}) {
    // Widths are read after the arbitrary geometry parameters, so a "groom_width" found there in
    // any domain is kept and the curves' own widths are skipped.
    if (domain->Find(groom::kWidthName) != nullptr) return;  // the explicit attribute wins
  }
  const abc::GeomParamSample sample = curves.ReadWidths();
  const AttributeDomain domain = WidthDomain(sample.scope);
  // Widths are float32 with one component each, so for example 120 widths must hold 480 bytes.
  if (sample.Values().size() != sample.element_count * sizeof(float)) {
    abc::ThrowDamaged();
  }
  groom::Value widths{sample.indexed ? NumericColumn(abc::Pod::Float32, 1, sample.Values())
                                     : ArchiveNumericColumn(abc::Pod::Float32, 1, sample.stored_values)};
  DomainObject(attributes, domain).Set(groom::kWidthName, std::move(widths));
}

NodeAttributeSet BuildNodeAttributes(const abc::CurvesReader& curves, NodeCounts counts) {
  NodeAttributeSet attributes;
  ImportNodeAttributes(curves.ArbGeomParams(), attributes, counts, false);
  ImportWidthAttribute(curves, attributes);
  ImportNodeAttributes(curves.UserProperties(), attributes, counts, true);
  return attributes;
}

}  // namespace abc_import
