#pragma once
// Groom documents to and from JSON files.

#include "groom/json_types.h"

#include <filesystem>

namespace fileio {

// Admits and parses the file. Throws "Missing JSON or file exceeds 1 GiB",
// "Cannot open JSON input", "Malformed groom JSON" or a file-system error.
groom::JsonDocument LoadGroomJson(const std::filesystem::path& path);

// Saves `root` as compact JSON through a staged output. Throws the staging messages,
// "Cannot create JSON output", "Failed writing JSON" or a file-system error.
void SaveGroomJson(const groom::JsonValue& root, const std::filesystem::path& path);

}  // namespace fileio
