#pragma once
// `write`: a groom becomes an Alembic archive at the destination.

#include "fileio/staged_output.h"
#include "groom/groom.h"
#include "groom/validation.h"

#include <filesystem>
#include <ostream>

namespace abc_export {

// Validates the groom, stages the destination, writes the archive and commits it. Throws
// std::runtime_error with one message on any failure; nothing is left on disk then.
// Precondition: the groom's columns stay unchanged meanwhile.
// With fileio::Existing::kReplace the finished archive replaces a file at the destination.
void ExportGroom(const groom::Groom& groom, const std::filesystem::path& destination,
                 fileio::Existing existing = fileio::Existing::kKeep);

// Writes the archive of a validated groom into `out`; ExportGroom writes it into the staged
// destination. Throws an attribute's kind failure when it comes to write that attribute.
// Precondition: `checked` is what ValidateGroomDocument(groom) returned.
void WriteGroomArchive(const groom::Groom& groom, const groom::CheckedGroom& checked, std::ostream& out);

}  // namespace abc_export
