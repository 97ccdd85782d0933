#pragma once
// Undoing what export recorded in the embedded metadata: generated groom attributes are
// removed again and shadowed attributes return to their collections.

#include "groom/json_types.h"

#include <cstddef>

namespace abc_import {

// Removes from "groom_attributes" each attribute named in "miravel_generated_groom_attributes"
// (a name ends at its first NUL; absent names are ignored), then removes that member.
// Throws "Invalid generated-property metadata" or "Invalid generated-property name".
// Precondition: the document is assembled (its "groom_attributes" is an object).
void RemoveGeneratedGroomAttributes(groom::JsonDocument& document);

// Appends each attribute of "miravel_shadowed_attributes" to the collection it names
// (point, strand, groom in that order), then removes that member. Throws "Shadowed metadata
// belongs to a single bridge curve node", "Invalid shadowed attribute metadata", "Invalid
// shadowed attribute domain" or "Shadowed metadata conflicts with native curve attributes".
// Precondition: the document is assembled (its three collections are objects).
void RestoreShadowedAttributes(groom::JsonDocument& document, std::size_t curve_node_count);

}  // namespace abc_import
