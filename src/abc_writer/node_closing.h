#pragma once
// Finishing the objects and properties of an archive being written.

#include "abc_writer/archive_writer.h"

namespace abc {

// Finishes a property, compound or object: its still-open children first (most recently
// created first), then its blocks. Closing twice does nothing, and so does closing an
// object's own compound (it closes with the object). The top object closes only with the
// archive; Close() on it throws.
void Close(PropertyWriter property);
void Close(CompoundWriter compound);
void Close(ObjectWriter object);

}  // namespace abc
