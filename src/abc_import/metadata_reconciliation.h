#pragma once
// Undoing what export recorded in the embedded metadata: generated groom attributes are
// removed again and shadowed attributes return to their collections.

#include "abc_import/node_attribute_set.h"
#include "groom/value.h"

#include <cstddef>

namespace abc_import {

// Removes from `groom_attributes` each attribute named in the root's
// "miravel_generated_groom_attributes" (a name ends at its first NUL; absent names are
// ignored), then removes every member of that name from the root. Throws "Invalid
// generated-property metadata" or "Invalid generated-property name".
void RemoveGeneratedGroomAttributes(groom::Object& root, IndexedObject& groom_attributes);

// Appends each attribute of the root's "miravel_shadowed_attributes" to the collection of
// `collections` it names (point, strand, groom in that order), then removes every member of
// that name from the root. Throws "Shadowed metadata belongs to a single bridge curve node",
// "Invalid shadowed attribute metadata", "Invalid shadowed attribute domain" or "Shadowed
// metadata conflicts with native curve attributes".
void RestoreShadowedAttributes(groom::Object& root, NodeAttributeSet& collections, std::size_t curve_node_count);

}  // namespace abc_import
