/*
 * Makes a destination argument absolute, then refuses it when it names the input or, when existing
 * files are kept, when something is already there.
 */
#include "conversion/destination.h"

#include "fileio/absolute_path.h"
#include "fileio/conversion_paths.h"

namespace conversion {

std::filesystem::path AdmitDestination(const std::string& argument, fileio::Existing existing,
                                       const std::filesystem::path* input) {
  std::filesystem::path destination = fileio::MakeAbsolutePath(argument);
  // Tested before existence, so naming the input is reported as such.
  if (input != nullptr) fileio::CheckInputIsNotOutput(*input, destination);
  if (existing == fileio::Existing::kKeep) fileio::CheckDestinationIsFree(destination);
  return destination;
}

}  // namespace conversion
