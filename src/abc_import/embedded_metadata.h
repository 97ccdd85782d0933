#pragma once
// The embedded metadata: the JSON object that export stores in the user property
// "miravel_metadata" of its curves object, which becomes the root of the imported groom.

#include "groom/value.h"

#include <string_view>

namespace abc {
class CompoundReader;
}

namespace abc_import {

// The object `text` holds (up to its first NUL), as plain values. Throws "Invalid embedded
// Miravel metadata" for text that is not strict JSON, a root that is not an object, or nesting
// beyond the loader's bound.
groom::Object ParseEmbeddedMetadata(std::string_view text);

// The parsed "miravel_metadata" of `user_properties` when the compound is valid and holds that
// property; otherwise an empty object. The property must be a string scalar (its
// interpretation is not examined), else the reader's type mismatch error.
groom::Object ReadEmbeddedMetadata(const abc::CompoundReader& user_properties);

}  // namespace abc_import
