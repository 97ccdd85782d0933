#pragma once
// The embedded metadata: the JSON object that export stores in the user property
// "miravel_metadata" of its curves object, which becomes the root of the imported document.

#include "groom/json_types.h"

#include <string_view>

namespace abc {
class CompoundReader;
}

namespace abc_import {

// Parses `text` (up to its first NUL) into `document`, whose root becomes the parsed object;
// values already held in the document's allocator stay valid. Throws "Invalid embedded Miravel
// metadata" for text that is not strict JSON, a root that is not an object, or nesting beyond
// the loader's bound.
void ParseEmbeddedMetadata(std::string_view text, groom::JsonDocument& document);

// Reads "miravel_metadata" from `user_properties` into `document` when the compound is valid
// and holds that property; otherwise leaves the document as it is. The property must be a
// string scalar (its interpretation is not examined), else the reader's type mismatch error.
void ReadEmbeddedMetadata(const abc::CompoundReader& user_properties, groom::JsonDocument& document);

}  // namespace abc_import
