#pragma once
// `write` as one sequence of steps, for the program and the Python module alike: the groom
// from its source, its validation, then the archive into a staged file or into memory. The
// path tests (AdmitDestination) come before, in the caller.

#include "fileio/staged_output.h"
#include "groom/groom.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace conversion {

// The failure of a source whose text is not a well-formed groom document.
inline constexpr const char* kMalformedGroomJson = "Malformed groom JSON";

// Gives the groom to write, or nullopt when its text is not a well-formed groom document.
using GroomSource = std::function<std::optional<groom::Groom>()>;

// Takes the groom from `source` and exports it to `destination`. Throws "Malformed groom JSON"
// when the source gives none, the source's own failures, and the export's.
void WriteGroom(const GroomSource& source, const std::filesystem::path& destination,
                fileio::Existing existing = fileio::Existing::kKeep);

// The archive of the groom from `source`, in memory: the same steps without files.
std::string WriteGroomBytes(const GroomSource& source);

// The groom in a JSON file: admits and parses it. Throws "Missing JSON or file exceeds 1 GiB",
// "Cannot open JSON input" or a file-system error; nullopt when the text does not parse as
// one JSON object.
std::optional<groom::Groom> LoadGroomJson(const std::filesystem::path& path);

}  // namespace conversion
