#pragma once
// `write`: a groom document becomes an Alembic archive at the destination.

#include "groom/json_types.h"
#include "groom/number_block.h"
#include "groom/validation.h"

#include <filesystem>
#include <ostream>

namespace abc_export {

// Validates the document, stages the destination, writes the archive and commits it.
// Throws std::runtime_error with one message on any failure; nothing is left on disk then.
// `blocks` stand for the bulk arrays they replace. Precondition: every block has one or two
// dimensions and stays unchanged meanwhile.
void ExportGroom(const groom::JsonValue& root, const std::filesystem::path& destination,
                 const groom::NumberBlocks& blocks = {});

// Writes the archive of a validated document into `out`; ExportGroom writes it into the
// staged destination. Precondition: `strands` is what ValidateGroomDocument(root, blocks)
// returned.
void WriteGroomArchive(const groom::JsonValue& root, const groom::StrandGeometry& strands, std::ostream& out,
                       const groom::NumberBlocks& blocks = {});

}  // namespace abc_export
