#pragma once
// One geometry parameter of a curves schema as a point, strand or groom attribute.

#include "abc_format/typed_traits.h"
#include "abc_import/node_attribute_set.h"
#include "abc_reader/archive_reader.h"

#include <array>

namespace abc_import {

// The readers tried for a "groom_" property, in this order; the first whose strict match
// accepts the header reads it.
inline constexpr std::array<abc::TypedTraits, 8> kGeomParamReaders = {
    abc::kV2fTraits,   abc::kV3fTraits,    abc::kV3iTraits,    abc::kInt32Traits,
    abc::kInt16Traits, abc::kFloat32Traits, abc::kFloat64Traits, abc::kStringTraits};

// Returns false when `traits`' strict match does not accept `header`. Otherwise reads sample
// 0 (indices resolved), sets the attribute in the domain its scope selects (vertex: point,
// uniform: strand, constant: groom) and returns true. Throws "Unsupported groom attribute
// type: " when the stored extent is not the reader's, "Unsupported attribute scope: " for
// another scope, "Attribute array extent mismatch: " when the value count is zero or not the
// domain's length (each followed by the name), and the reader's errors.
// Precondition: `header` is a property header of the valid `compound`.
bool ReadGeomParamAttribute(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                            const abc::TypedTraits& traits, NodeAttributeSet& attributes, NodeCounts counts);

}  // namespace abc_import
