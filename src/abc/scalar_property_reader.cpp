#include "abc/scalar_property_reader.h"

#include "abc/reader_errors.h"

namespace abc {

bool ScalarPropertyMatches(const PropertyHeader&, const TypedTraits&) { return false; }

ScalarPropertyValue ReadScalarProperty(const CompoundReader&, std::string_view name, const TypedTraits&) {
  ThrowNamed(kMissingProperty, name);
}

}  // namespace abc
