#pragma once
// Building one curve node's attribute set from its curves schema.

#include "abc_import/node_attribute_set.h"
#include "abc_reader/archive_reader.h"
#include "abc_reader/curves_reader.h"

namespace abc_import {

// Imports every property of `compound` whose name begins with "groom_" (others are passed
// over): in the user properties a scalar is a groom user property, everything else goes to
// the first geometry parameter reader that accepts it. Throws "Unsupported groom attribute
// type: " followed by the name when none does. An invalid compound holds nothing.
void ImportNodeAttributes(const abc::CompoundReader& compound, NodeAttributeSet& attributes, NodeCounts counts,
                          bool user_properties);

// Imports the curves width parameter as "groom_width" in the domain of its scope, unless it
// is absent or an attribute of that name was already imported. Throws "Unknown width scope".
void ImportWidthAttribute(const abc::CurvesReader& curves, NodeAttributeSet& attributes);

// The node's attribute set: geometry parameters, then the width parameter, then the user
// properties.
NodeAttributeSet BuildNodeAttributes(const abc::CurvesReader& curves, NodeCounts counts);

}  // namespace abc_import
