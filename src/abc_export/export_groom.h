#pragma once
// `write`: a groom document becomes an Alembic archive at the destination.

#include "groom/json_types.h"

#include <filesystem>
#include <ostream>

namespace abc_export {

// Validates the document, stages the destination, writes the archive and commits it.
// Throws std::runtime_error with one message on any failure; nothing is left on disk then.
void ExportGroom(const groom::JsonValue& root, const std::filesystem::path& destination);

// Writes the archive of a validated document into `out`; ExportGroom writes it into the
// staged destination. Precondition: ValidateGroomDocument(root) has passed.
void WriteGroomArchive(const groom::JsonValue& root, std::ostream& out);

}  // namespace abc_export
