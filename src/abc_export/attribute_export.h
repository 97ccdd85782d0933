#pragma once
// One attribute collection of a groom document written into one Alembic compound as typed
// geometry parameters, one property per attribute.

#include "abc_export/name_registry.h"
#include "abc_format/typed_traits.h"
#include "abc_writer/archive_writer.h"
#include "groom/indexed_object.h"
#include "groom/json_types.h"
#include "groom/number_block.h"

namespace abc_export {

// Visits the collection's attributes in member order. An attribute whose name `registry`
// already holds is not written: a copy of its values, made with `allocator`, goes into
// `shadows` under its name. Every other
// attribute is registered, its kind is chosen from its name and first element, all its
// elements are converted into one contiguous array, and that array is written as one
// geometry parameter of `scope` into `compound`.
// Precondition: the collection passed validation (an object whose members are non-empty
// arrays of the domain's length, or blocks in `blocks` standing for them). Throws the kind
// and numeric rule messages on the first element that does not fit.
void WriteAttributeCollection(abc::CompoundWriter compound, const groom::JsonValue& collection,
                              const groom::NumberBlocks& blocks, abc::GeometryScope scope, NameRegistry& registry, groom::IndexedObject& shadows,
                              groom::JsonAllocator& allocator);

}  // namespace abc_export
