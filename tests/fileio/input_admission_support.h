#pragma once
// Shared by the input admission tests: the caller's messages and the message of one admission.

#include "support/files.h"
#include "support/run_program.h"
#include "support/message_of.h"
#include "fileio/input_admission.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fileio::input_admission_test {

using test_support::MessageOf;
using test_support::TempDir;
using test_support::WriteFile;

inline const InputMessages kMessages{"missing", "cannot open"};

inline std::string_view Text(const InputBytes& bytes) { return {bytes.data(), bytes.size()}; }

inline std::string AdmissionMessage(const std::filesystem::path& path) {
  return MessageOf([&] { (void)AdmitInputFile(path, kMessages); });
}

}  // namespace fileio::input_admission_test
