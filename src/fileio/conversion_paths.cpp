/*
 * Runs the two path tests made before a conversion: lexical sameness of input and output, and
 * whether anything already occupies the destination.
 */
#include "fileio/conversion_paths.h"

#include "fileio/absolute_path.h"
#include "fileio/file_system_error.h"
#include "fileio/path_status.h"

#include <stdexcept>

namespace fileio {

void CheckInputIsNotOutput(const std::filesystem::path& input, const std::filesystem::path& output) {
  if (IsSamePath(input, output)) throw std::runtime_error("Input and output must differ");
}

void CheckDestinationIsFree(const std::filesystem::path& output) {
  if (ObjectExistsAt(output)) ThrowDestinationExists(output);
}

}  // namespace fileio
