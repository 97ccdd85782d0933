#pragma once
// Undoing what export recorded in the embedded metadata: generated groom attributes are
// removed again and shadowed attributes return to their collections.

#include "abc_import/node_attribute_set.h"
#include "groom/json_types.h"

#include <cstddef>

namespace abc_import {

// Removes from `groom_attributes` each attribute named in the document's
// "miravel_generated_groom_attributes" (a name ends at its first NUL; absent names are
// ignored), then removes that member from the document. Throws "Invalid generated-property
// metadata" or "Invalid generated-property name".
void RemoveGeneratedGroomAttributes(groom::JsonDocument& document, IndexedObject& groom_attributes);

// Appends each attribute of the document's "miravel_shadowed_attributes" to the collection
// of `collections` it names (point, strand, groom in that order), then removes that member
// from the document. Throws "Shadowed metadata belongs to a single bridge curve node",
// "Invalid shadowed attribute metadata", "Invalid shadowed attribute domain" or "Shadowed
// metadata conflicts with native curve attributes". Precondition: every value of
// `collections` is owned by the document's allocator.
void RestoreShadowedAttributes(groom::JsonDocument& document, NodeAttributeSet& collections,
                               std::size_t curve_node_count);

}  // namespace abc_import
