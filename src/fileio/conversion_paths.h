#pragma once
// The path tests made before a conversion starts, so that a refused path is reported before
// the input is examined.

#include <filesystem>

namespace fileio {

// Throws "Input and output must differ" when IsSamePath(input, output).
void CheckInputIsNotOutput(const std::filesystem::path& input, const std::filesystem::path& output);

// Throws "Destination exists; choose a new filename" when anything is at `output`, or the
// file-system error "exists" when that cannot be told.
void CheckDestinationIsFree(const std::filesystem::path& output);

}  // namespace fileio
