#pragma once
// Creating the objects and properties of an archive being written.

#include "abc_format/data_type.h"
#include "abc_format/metadata.h"
#include "abc_writer/archive_writer.h"

#include <string_view>

namespace abc {

// The building blocks of every schema. Each one throws std::runtime_error on a handle whose
// node (or archive) is already closed. Names must be non-empty, free of '/' and unique among
// their siblings; metadata must not hold ';' or '='.

// Appends a child object to `parent`, with its own (empty) property compound.
ObjectWriter CreateObject(ObjectWriter parent, std::string_view name, const MetaData& metadata = {});

// The object's own property compound: no header of its own, it closes with the object.
CompoundWriter Properties(ObjectWriter object);

// Appends a compound, scalar or array property to `parent`, on the default time sampling.
// Data types: extent 1..255, any POD but wstring.
CompoundWriter CreateCompound(CompoundWriter parent, std::string_view name, const MetaData& metadata = {});
PropertyWriter CreateScalarProperty(CompoundWriter parent, std::string_view name, DataType type,
                                    const MetaData& metadata = {});
PropertyWriter CreateArrayProperty(CompoundWriter parent, std::string_view name, DataType type,
                                   const MetaData& metadata = {});

}  // namespace abc
