/*
 * Finds a property by name in a compound, tests its header against a wanted shape, and reads
 * sample 0 of it. FindTypedProperty is the base step. RequireTypedProperty adds the
 * missing-property error, and FindSampled adds the no-samples error before ReadFirstScalar or
 * ReadFirstArray read sample 0. Each error names the label when one is given, else the property
 * name.
 */
#include "abc_reader/typed_property_reader.h"

#include "abc_reader/reader_errors.h"

namespace abc {

namespace {

std::string_view LabelOr(std::string_view label, std::string_view name) { return label.empty() ? name : label; }

}  // namespace

PropertyShape ScalarShape(const TypedTraits& traits) {
  return {PropertyType::Scalar, traits.data_type.pod, traits.data_type.extent};
}

PropertyShape ArrayShape(const TypedTraits& traits) {
  // Traits without interpretation ask for an array of any extent, so a plain float32 array with
  // extent 3 still opens.
  const std::uint8_t extent = traits.interpretation.empty() ? 0 : traits.data_type.extent;
  return {PropertyType::Array, traits.data_type.pod, extent};
}

bool Opens(const PropertyHeader& header, const PropertyShape& shape) {
  // A compound opens on its type alone. A scalar or array also needs the same POD and, unless the
  // shape's extent is 0, the same extent.
  return header.type == shape.type && (shape.type == PropertyType::Compound ||
                                       (header.data_type.pod == shape.pod &&
                                        (shape.extent == 0 || header.data_type.extent == shape.extent)));
}

std::optional<std::size_t> FindTypedProperty(const CompoundReader& parent, std::string_view name,
                                             const PropertyShape& shape, std::string_view label) {
  const auto index = parent.IndexOf(name);
  if (index && !Opens(parent.Header(*index), shape)) ThrowPropertyTypeMismatch(LabelOr(label, name));
  return index;
}

std::size_t RequireTypedProperty(const CompoundReader& parent, std::string_view name, const PropertyShape& shape,
                                 std::string_view label) {
  const auto index = FindTypedProperty(parent, name, shape, label);
  if (!index) ThrowMissingProperty(LabelOr(label, name));
  return *index;
}

namespace {

// The stored position of the property to read sample 0 of, or nothing when absent.
std::optional<std::size_t> FindSampled(const CompoundReader& parent, std::string_view name, const PropertyShape& shape,
                                       std::string_view label) {
  const auto index = FindTypedProperty(parent, name, shape, label);
  // A present property with zero samples is an error here rather than being treated as absent.
  if (index && parent.Header(*index).num_samples == 0) ThrowPropertyWithoutSamples(LabelOr(label, name));
  return index;
}

}  // namespace

std::optional<ScalarSample> ReadFirstScalar(const CompoundReader& parent, std::string_view name,
                                            const PropertyShape& shape, std::string_view label) {
  const auto index = FindSampled(parent, name, shape, label);
  if (!index) return std::nullopt;
  return parent.ReadScalar(*index, 0);
}

std::optional<ArraySample> ReadFirstArray(const CompoundReader& parent, std::string_view name,
                                          const PropertyShape& shape, std::string_view label) {
  const auto index = FindSampled(parent, name, shape, label);
  if (!index) return std::nullopt;
  return parent.ReadArray(*index, 0);
}

}  // namespace abc
