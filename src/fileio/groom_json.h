#pragma once
// Groom documents to and from JSON files.

#include <rapidjson/document.h>

#include <filesystem>

namespace fileio {

// Admits and parses the file. Throws "Missing JSON or file exceeds 1 GiB",
// "Cannot open JSON input", "Malformed groom JSON" or a file-system error.
rapidjson::Document LoadGroomJson(const std::filesystem::path& path);

// Saves `root` as compact JSON through a staged output. Throws the staging messages,
// "Cannot create JSON output", "Failed writing JSON" or a file-system error.
void SaveGroomJson(const rapidjson::Value& root, const std::filesystem::path& path);

}  // namespace fileio
