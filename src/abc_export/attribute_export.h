#pragma once
// One attribute collection of a groom written into one Alembic compound as typed geometry
// parameters, one property per attribute.

#include "abc_export/name_registry.h"
#include "abc_format/typed_traits.h"
#include "abc_writer/archive_writer.h"
#include "groom/indexed_object.h"
#include "groom/typed_attribute.h"

#include <vector>

namespace abc_export {

// Visits the collection's attributes in member order. An attribute whose name `registry`
// already holds is not written: its values as the groom holds them go into `shadows` under
// its name (when `shadows` is null, such an attribute leaves no trace). Every other attribute is registered and its converted values are written as one
// geometry parameter of `scope` into `compound`; one whose values did not convert ends the
// export with the kind rule's message.
void WriteAttributeCollection(abc::CompoundWriter compound, const std::vector<groom::TypedAttribute>& collection,
                              abc::GeometryScope scope, NameRegistry& registry, groom::IndexedObject* shadows);

}  // namespace abc_export
