#pragma once
// Running the built program with captured standard output, standard error and exit status,
// and what a run must give.

#include "support/files.h"
#include "support/message_of.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One of the program's two operations on a fixture of tests/data/export: the fixture it
// reads, the destination's name, and the message when the destination cannot be written.
struct Operation {
  const char* word;
  const char* input;
  const char* output;
  const char* write_failure;
};
inline void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.word; }

inline constexpr Operation kWrite{"write", "closest_guides_vec3i_and_float.json", "out.abc",
                                  "Failed writing Alembic output"};
inline constexpr Operation kRead{"read", "closest_guides_vec3i_and_float.abc", "out.json", "Failed writing JSON"};

// The built converter, as an absolute path (under Wine the build's path names no drive).
inline std::filesystem::path GroomIoProgram() { return std::filesystem::absolute(MIRAVEL_GROOM_IO_BINARY); }

// Runs the built converter with `arguments` (after the program name) in `working_directory`.
inline RunResult RunGroomIo(const std::vector<std::string>& arguments, const std::filesystem::path& working_directory,
                            std::chrono::seconds time_limit = kNoTimeLimit) {
  std::vector<std::string> argv{Utf8(GroomIoProgram())};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, working_directory, time_limit);
}

// The exact standard error of a failed run.
inline std::string ErrorLine(std::string_view message) {
  return "MIRAVEL_GROOM_IO_ERROR: " + std::string(message) + "\n";
}

// Expects a failed run: the one error line with `message`, nothing on standard output, status 2.
inline void ExpectFailure(const RunResult& result, std::string_view message) {
  EXPECT_EQ(result.err, ErrorLine(message));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 2);
}

// Expects a successful run: exactly "OK\n" on standard output, nothing on standard error, status 0.
inline void ExpectSuccess(const RunResult& result) {
  EXPECT_EQ(result.out, "OK\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

}  // namespace test_support
