/*
 * Gives the staged-output tests one pair of caller messages and two shortcuts: one runs
 * StagedOutput::Prepare and returns the text of whatever it throws, and the other writes a whole
 * string through WriteStagedFile.
 */
#pragma once
// Shared by the staged-output tests: the caller's messages and short ways to stage a file.

#include "support/files.h"
#include "support/run_program.h"
#include "support/message_of.h"
#include "fileio/staged_output.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fileio::staged_output_test {

using test_support::ListDirectory;
using test_support::MessageOf;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
using Names = std::vector<std::string>;

// The caller's texts, which the tests expect back exactly: the first when the temporary file
// cannot be made, the second when the stream fails.
inline const OutputMessages kMessages{"cannot create", "failed writing"};
// These two texts come from staging itself, not from the caller's messages, so the tests expect
// them whatever OutputMessages is passed.
inline constexpr const char* kExists = "Destination exists; choose a new filename";
inline constexpr const char* kNoDirectory = "Destination directory does not exist";

inline std::string PrepareMessage(const std::filesystem::path& destination) {
  return MessageOf([&] { StagedOutput::Prepare(destination); });
}

inline void WriteText(const std::filesystem::path& destination, const std::string& text) {
  WriteStagedFile(destination, kMessages, [&](std::ostream& out) { out << text; });
}

}  // namespace fileio::staged_output_test
