#include "abc_import/user_property_attribute.h"

#include "abc_format/typed_traits.h"
#include "abc_import/element_values.h"
#include "abc_reader/reader_errors.h"
#include "abc_reader/typed_property_reader.h"

#include <optional>

namespace abc_import {
namespace {

// The typed scalar reader for a stored data type.
abc::TypedTraits ScalarReader(const abc::PropertyHeader& header) {
  const abc::DataType type = header.data_type;
  if (type.extent == 1) {
    switch (type.pod) {
      case abc::Pod::Int16: return abc::kInt16Traits;
      case abc::Pod::Int32: return abc::kInt32Traits;
      case abc::Pod::Float32: return abc::kFloat32Traits;
      case abc::Pod::Float64: return abc::kFloat64Traits;
      case abc::Pod::String: return abc::kStringTraits;
      default: abc::ThrowNamed("Unsupported groom user property: ", header.name);
    }
  }
  if (type.pod == abc::Pod::Float32 && type.extent == 2) return abc::kV2fTraits;
  if (type.pod == abc::Pod::Float32 && type.extent == 3) return abc::kV3fTraits;
  abc::ThrowNamed("Unsupported groom user property extent: ", header.name);
}

// The sample's one element as an attribute's values: a one-row column, or one string.
groom::Value SingleElement(const abc::ScalarSample& sample, abc::DataType type) {
  if (type.pod == abc::Pod::String) return groom::Value{groom::Array{groom::StringValue(sample.strings.front())}};
  return groom::Value{NumericColumn(type.pod, type.extent, sample.bytes)};
}

}  // namespace

void ReadGroomUserProperty(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                           NodeAttributeSet& attributes) {
  const abc::TypedTraits traits = ScalarReader(header);
  // The listed header chose the reader; the value is that of the property found by name.
  const std::optional<abc::ScalarSample> value =
      abc::ReadFirstScalar(compound, header.name, abc::ScalarShape(traits));
  if (!value) abc::ThrowMissingProperty(header.name);
  attributes.groom.Set(header.name, SingleElement(*value, traits.data_type));
}

}  // namespace abc_import
