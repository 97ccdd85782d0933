#pragma once
// `write`: a checked groom becomes an Alembic archive in a stream.

#include "groom/groom.h"
#include "groom/validation.h"

#include <ostream>

namespace abc_export {

// Writes the archive of a validated groom into `out`. Throws an attribute's kind failure when
// it comes to write that attribute.
// Precondition: `checked` is what ValidateGroomDocument(groom) returned, and the groom's
// columns stay unchanged meanwhile.
void WriteGroomArchive(const groom::Groom& groom, const groom::CheckedGroom& checked, std::ostream& out);

}  // namespace abc_export
