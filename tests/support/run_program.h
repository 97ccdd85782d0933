#pragma once
// The test helpers that differ by platform, the only ones with a branch per platform: running
// a program with its standard output, standard error and exit status captured (fork and exec
// on POSIX, CreateProcessW on Windows), a destination whose temporary cannot be created, and
// on Windows a file held open without sharing.

#include "support/files.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

struct RunResult {
  int exit_status = -1;  // -1 when the process did not exit normally or ran out of time
  std::string out;
  std::string err;
};

inline constexpr std::chrono::seconds kNoTimeLimit{0};

namespace runner_detail {

#ifdef _WIN32

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// One argument as the C runtime's parser reads it back: quoted when it is empty or holds
// blanks or quotes; backslashes are doubled only before a quote.
inline std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// A new file the child inherits as a standard stream.
inline Handle InheritableOutput(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create a capture file");
  return Handle(handle);
}

inline int Run(const std::vector<std::string>& argv, const std::filesystem::path& working_directory,
               const std::filesystem::path& out_path, const std::filesystem::path& err_path,
               std::chrono::seconds time_limit) {
  const std::wstring program = PathFromUtf8(argv.at(0)).native();
  std::wstring command_line = L"\"" + program + L"\"";
  for (std::size_t i = 1; i < argv.size(); ++i) command_line += L" " + QuotedArgument(PathFromUtf8(argv[i]).native());
  const Handle out = InheritableOutput(out_path);
  const Handle err = InheritableOutput(err_path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        working_directory.c_str(), &startup, &process)) {
    throw std::runtime_error("CreateProcessW failed");
  }
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  const DWORD wait = time_limit == kNoTimeLimit ? INFINITE : static_cast<DWORD>(time_limit.count() * 1000);
  if (::WaitForSingleObject(process.hProcess, wait) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    return -1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}

#else

inline int Run(std::vector<std::string> argv, const std::filesystem::path& working_directory,
               const std::filesystem::path& out_path, const std::filesystem::path& err_path,
               std::chrono::seconds time_limit) {
  if (time_limit != kNoTimeLimit) {
    argv.insert(argv.begin(), {"/usr/bin/timeout", "-s", "KILL", std::to_string(time_limit.count())});
  }
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(working_directory.c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

}  // namespace runner_detail

#ifdef _WIN32
// Holds a file open for reading and writing without sharing it, as another program may: no
// one else can open it meanwhile.
class HeldWithoutSharing {
 public:
  explicit HeldWithoutSharing(const std::filesystem::path& path) : handle_(Open(path)) {}

 private:
  static runner_detail::Handle Open(const std::filesystem::path& path) {
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold the file");
    return runner_detail::Handle(handle);
  }

  runner_detail::Handle handle_;
};
#endif

// A destination in an existing folder, with nothing at it or its temporary name, at which no
// file can be created: in /proc on POSIX, which refuses new files even to root; on Windows a
// name in `folder` that names a stream of a file, which the program refuses to create.
inline std::filesystem::path UncreatableDestination(const std::filesystem::path& folder) {
#ifdef _WIN32
  return folder / "out:stream";
#else
  (void)folder;
  return "/proc/miravel_uncreatable_destination";
#endif
}

// Runs `argv` (argv[0] is the program path; all UTF-8) in `working_directory` and waits for it
// to end; a run longer than `time_limit` (when given) is killed and reported as not exited.
inline RunResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& working_directory,
                            std::chrono::seconds time_limit = kNoTimeLimit) {
  TempDir capture;
  RunResult result;
  result.exit_status =
      runner_detail::Run(argv, working_directory, capture / "stdout", capture / "stderr", time_limit);
  result.out = ReadFile(capture / "stdout");
  result.err = ReadFile(capture / "stderr");
  return result;
}

}  // namespace test_support
