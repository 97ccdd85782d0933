#pragma once
// The destination of a conversion, tested before the input is examined, for the program and
// the Python module alike.

#include "fileio/staged_output.h"

#include <filesystem>
#include <string>

namespace conversion {

// `argument` as an absolute path. Refused when it names `*input` ("Input and output must
// differ"; null when the input is no path), then, unless `existing` lets the conversion replace a
// file, when anything is there ("Destination exists; choose a new filename", or the
// file-system error "exists"). Throws the file-system error "absolute" when the current
// directory cannot be read.
[[nodiscard]] std::filesystem::path AdmitDestination(const std::string& argument, fileio::Existing existing,
                                                     const std::filesystem::path* input = nullptr);

}  // namespace conversion
