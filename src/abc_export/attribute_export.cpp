/*
 * Writes a collection's attributes as geometry parameters and sends repeated names to the shadow
 * object.
 */
#include "abc_export/attribute_export.h"

#include "abc_writer/property_writers.h"

#include <span>

namespace abc_export {

void WriteAttributeCollection(abc::CompoundWriter compound, const std::vector<groom::TypedAttribute>& collection,
                              abc::GeometryScope scope, NameRegistry& registry, groom::IndexedObject* shadows) {
  for (const groom::TypedAttribute& attribute : collection) {
    // A name registered earlier, by this collection or another sharing the registry, is shadowed
    // here.
    if (Contains(registry, attribute.name)) {
      if (shadows != nullptr) shadows->Set(attribute.name, groom::Value(*attribute.given));
      continue;
    }
    Register(registry, attribute.name);
    std::visit(
        [&](const auto& values) {
          // Each alternative of the converted values must be a contiguous container matching one
          // WriteGeomParam overload.
          abc::WriteGeomParam(compound, attribute.name, scope, std::span(values.data(), values.size()));
        },
        groom::ValuesToWrite(attribute));
  }
}

}  // namespace abc_export
