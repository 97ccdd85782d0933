#include "abc_export/export_groom.h"

#include <stdexcept>

namespace abc_export {

// Placeholder until the archive writer lands.
void ExportGroom(const rapidjson::Value&, const std::filesystem::path&) {
  throw std::runtime_error("Alembic export is not available yet");
}

void WriteGroomArchive(const rapidjson::Value&, std::ostream&) {
  throw std::runtime_error("Alembic export is not available yet");
}

}  // namespace abc_export
