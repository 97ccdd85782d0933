#pragma once
// A scalar user property as a groom attribute.

#include "abc_import/node_attribute_set.h"
#include "abc_reader/archive_reader.h"

namespace abc_import {

// Reads sample 0 of the scalar property `header` as a one-element groom attribute: int16,
// int32, float32, float64 or string of extent 1, or a float32 pair or triple, whatever its
// interpretation. `header` chooses the reader; the value is read from the property that a
// lookup of its name finds (abc::ReadFirstScalar). Throws "Unsupported groom user property: "
// for another type of extent 1, "Unsupported groom user property extent: " for any other
// extent (each followed by the name), and the reader's errors.
// Precondition: `header` is a scalar property header of the valid `compound`.
void ReadGroomUserProperty(const abc::CompoundReader& compound, const abc::PropertyHeader& header,
                           NodeAttributeSet& attributes);

}  // namespace abc_import
