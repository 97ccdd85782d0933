#pragma once
// Running the converter under strace, so that a test can act while an injected delay holds the
// program at one system call: the window between two steps is widened deterministically.

#include "app/test_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

struct TracedRun {
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, if one did
  bool hung = false;     // still running at the deadline, then killed
  std::string out;
  std::string err;
  std::vector<std::string> trace;  // the lines strace printed
};

// Called with each line strace prints, as soon as it is printed, and the process id it names
// (strace runs with -f, so every line begins with one).
using TraceObserver = std::function<void(const std::string& line, pid_t pid)>;

inline pid_t PidOfTraceLine(const std::string& line) { return static_cast<pid_t>(std::atol(line.c_str())); }

// Runs `strace -f -qq <strace_options> <converter> <arguments>` in `working_directory`. The
// program's standard output and error are captured apart from the trace, which strace writes to
// a pipe read here line by line. A run still going after `deadline` is killed and marked hung.
inline TracedRun RunTraced(const std::vector<std::string>& strace_options, const std::vector<std::string>& arguments,
                           const std::filesystem::path& working_directory, const TraceObserver& observe = {},
                           std::chrono::seconds deadline = std::chrono::seconds(10)) {
  TempDir capture;
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";
  std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq", "-o", "/dev/fd/3"};
  argv.insert(argv.end(), strace_options.begin(), strace_options.end());
  argv.push_back("--");
  argv.push_back(MIRAVEL_GROOM_IO_BINARY);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  int trace_pipe[2];
  if (::pipe2(trace_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::setpgid(0, 0);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(trace_pipe[1], 3) < 0 ||
        ::chdir(working_directory.c_str()) != 0) {
      ::_exit(127);
    }
    // The leak checker of a sanitizer build cannot run under a tracer and would fail the run.
    const char* sanitizer_options = ::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(trace_pipe[1]);

  TracedRun result;
  std::string pending;
  const auto give_up_at = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (std::chrono::steady_clock::now() > give_up_at) {
      result.hung = true;
      ::kill(-child, SIGKILL);
      break;
    }
    pollfd ready{trace_pipe[0], POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char chunk[4096];
    const ssize_t count = ::read(trace_pipe[0], chunk, sizeof chunk);
    if (count <= 0) break;  // strace and the program have both ended
    pending.append(chunk, static_cast<std::size_t>(count));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      result.trace.push_back(line);
      if (observe) observe(line, PidOfTraceLine(line));
    }
  }
  ::close(trace_pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

// The lines of `trace` that report system call `name`.
inline std::vector<std::string> CallsNamed(const std::vector<std::string>& trace, std::string_view name) {
  std::vector<std::string> calls;
  for (const std::string& line : trace) {
    const std::size_t start = line.find_first_not_of("0123456789 ");
    if (start != std::string::npos && line.compare(start, name.size() + 1, std::string(name) + "(") == 0) {
      calls.push_back(line);
    }
  }
  return calls;
}

// A trace line of a call that an injected delay held.
inline bool IsDelayed(const std::string& line) { return line.find("(DELAYED)") != std::string::npos; }

inline bool IsTemporaryName(const std::string& name) { return name.find(".tmp_") != std::string::npos; }

// The temporary files in `folder`, sorted.
inline std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : ListDirectory(folder)) {
    if (IsTemporaryName(name)) found.push_back(name);
  }
  return found;
}

}  // namespace test_support
