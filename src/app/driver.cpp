#include "app/driver.h"

#include "conversion/destination.h"
#include "conversion/read_groom.h"
#include "conversion/write_groom.h"
#include "fileio/absolute_path.h"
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

// The request with its paths tested, before the operation is examined.
Conversion ReadConversion(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) throw std::runtime_error(kUsageMessage);
  Conversion request{arguments[0], fileio::MakeAbsolutePath(arguments[1]), {}};
  request.output = conversion::AdmitDestination(arguments[2], fileio::Existing::kKeep, &request.input);
  return request;
}

// The groom lives only inside its branch, so it is released before "OK" is printed.
void Convert(const Conversion& request) {
  if (request.operation == "write") {
    conversion::WriteGroom([&] { return conversion::LoadGroomJson(request.input); }, request.output);
  } else if (request.operation == "read") {
    conversion::SaveGroomJson(conversion::ReadGroomForJson(request.input).groom, request.output);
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
  const Conversion request = ReadConversion(arguments);
  Convert(request);
  out << "OK\n";
}

}  // namespace app
