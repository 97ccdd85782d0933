/*
 * Reads one geometry parameter as an attribute. The traits' strict header match comes first; then
 * the declared extent is checked against the reader's, and sample 0 is read with its indices
 * expanded. The sample's scope picks the point, strand or groom domain, and the element count must
 * equal that domain's length. The values become a string array or a numeric column set in that
 * domain. Indexed samples are converted at once; non-indexed numeric samples go through
 * ArchiveNumericColumn.
 */
#include "abc_import/geom_param_attribute.h"

#include "abc_import/element_values.h"
#include "abc_reader/geom_param_reader.h"
#include "abc_reader/reader_errors.h"
#include "groom_archive/layout.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

using groom::AttributeDomain;

[[noreturn]] void Fail(std::string_view prefix, std::string_view name) { abc::ThrowNamed(prefix, name); }

// The extent of the parameter that a lookup of `name` finds, as its header declares it: an
// array's own, or the "podExtent" of an indexed parameter's compound (nothing when absent).
std::optional<std::size_t> DeclaredExtent(const abc::CompoundReader& compound, std::string_view name) {
  // Dereferenced without a check: the caller passes the name of a header of this compound.
  const abc::PropertyHeader& header = *compound.Find(name);
  if (header.type != abc::PropertyType::Compound) return header.data_type.extent;
  const std::string_view declared = header.metadata.Get("podExtent");
  // With no "podExtent" metadata there is nothing to compare, so the caller accepts the parameter.
  if (declared.empty()) return std::nullopt;
  return static_cast<std::size_t>(abc::LeadingInteger(declared));
}

struct Placement {
  AttributeDomain domain;
  std::size_t length;
};

// For a node with 120 points and 10 strands, a point domain gets length 120 and a strand domain
// gets length 10; a groom domain always has length 1.
Placement PlaceByScope(abc::GeometryScope scope, NodeCounts counts, std::string_view name) {
  const std::optional<AttributeDomain> domain = groom_archive::DomainOfScope(scope);
  if (!domain) Fail("Unsupported attribute scope: ", name);
  const std::size_t length = *domain == AttributeDomain::Point    ? counts.points
                             : *domain == AttributeDomain::Strand ? counts.strands
                                                                  : 1;
  return {*domain, length};
}

groom::Value ElementValues(const abc::GeomParamSample& sample, const abc::TypedTraits& traits) {
  if (traits.data_type.pod == abc::Pod::String) {
    // A string parameter must hold exactly one string per element; any other count is treated as a
    // damaged archive.
    if (sample.strings.size() != sample.element_count) abc::ThrowDamaged();
    return groom::Value{StringArray(sample.strings)};
  }
  const std::size_t extent = traits.data_type.extent;
  // For example, 120 elements of a three-component float32 parameter must hold 120 × 3 × 4 = 1440
  // bytes.
  if (sample.Values().size() != sample.element_count * extent * abc::PodSize(traits.data_type.pod)) {
    abc::ThrowDamaged();
  }
  // Indexed samples are converted now from Values(); other samples pass their stored_values on to
  // ArchiveNumericColumn.
  if (sample.indexed) return groom::Value{NumericColumn(traits.data_type.pod, extent, sample.Values())};
  return groom::Value{ArchiveNumericColumn(traits.data_type.pod, extent, sample.stored_values)};
}

}  // namespace

bool ReadGeomParamAttribute(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                            const abc::TypedTraits& traits, NodeAttributeSet& attributes, NodeCounts counts) {
  if (!abc::GeomParamMatches(header, traits)) return false;
  // The plain readers' match accepts any extent; such values have no element form here.
  const std::optional<std::size_t> extent = DeclaredExtent(compound, header.name);
  if (extent && *extent != traits.data_type.extent) Fail("Unsupported groom attribute type: ", header.name);
  const abc::GeomParamSample sample = abc::ReadExpandedGeomParam(compound, header.name, traits);
  const Placement placement = PlaceByScope(sample.scope, counts, header.name);
  // A count of zero is rejected even when the domain's length is zero, such as a strand attribute
  // on a node with no strands.
  if (sample.element_count == 0 || sample.element_count != placement.length) {
    Fail("Attribute array extent mismatch: ", header.name);
  }
  DomainObject(attributes, placement.domain).Set(header.name, ElementValues(sample, traits));
  return true;
}

}  // namespace abc_import
