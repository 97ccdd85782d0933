#include "app/driver.h"

#include "abc_export/export_groom.h"
#include "abc_import/import_groom.h"
#include "fileio/absolute_path.h"
#include "fileio/conversion_paths.h"
#include "fileio/groom_json.h"
#include "groom_archive/version.h"

#include <filesystem>
#include <stdexcept>

namespace app {
namespace {

struct Conversion {
  std::string operation;  // kept as given; examined only after the path tests
  std::filesystem::path input;
  std::filesystem::path output;
};

bool IsVersionQuery(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && arguments[0] == "--version";
}

Conversion ReadConversion(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) throw std::runtime_error(kUsageMessage);
  Conversion conversion{arguments[0], fileio::MakeAbsolutePath(arguments[1]), {}};
  conversion.output = fileio::MakeAbsolutePath(arguments[2]);
  return conversion;
}

void CheckPaths(const Conversion& conversion) {
  fileio::CheckInputIsNotOutput(conversion.input, conversion.output);
  fileio::CheckDestinationIsFree(conversion.output);
}

// The groom document lives only inside its branch, so it is released before "OK" is printed.
void Convert(const Conversion& conversion) {
  if (conversion.operation == "write") {
    const groom::JsonDocument document = fileio::LoadGroomJson(conversion.input);
    abc_export::ExportGroom(document, conversion.output);
  } else if (conversion.operation == "read") {
    const groom::JsonDocument document = abc_import::ImportAlembicGroom(conversion.input);
    fileio::SaveGroomJson(document, conversion.output);
  } else {
    throw std::runtime_error("Unknown operation");
  }
}

}  // namespace

void RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out) {
  if (IsVersionQuery(arguments)) {
    out << groom_archive::kVersionBanner;
    return;
  }
  const Conversion conversion = ReadConversion(arguments);
  CheckPaths(conversion);
  Convert(conversion);
  out << "OK\n";
}

}  // namespace app
