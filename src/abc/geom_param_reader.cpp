#include "abc/geom_param_reader.h"

#include "abc/reader_errors.h"

namespace abc {

bool GeomParamMatches(const PropertyHeader&, const TypedTraits&) { return false; }

GeomParamSample ReadExpandedGeomParam(const CompoundReader&, std::string_view name, const TypedTraits&) {
  ThrowNamed(kMissingProperty, name);
}

}  // namespace abc
