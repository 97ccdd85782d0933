#include "abc_import/import_groom.h"

#include <stdexcept>

namespace abc_import {

// Placeholder until the archive reader lands.
rapidjson::Document ImportAlembicGroom(const std::filesystem::path&) {
  throw std::runtime_error("Alembic import is not available yet");
}

rapidjson::Document ImportAlembicGroomFromBytes(std::span<const std::byte>) {
  throw std::runtime_error("Alembic import is not available yet");
}

}  // namespace abc_import
