#pragma once
// Running the converter under strace, so that a test can act while the program is stopped
// right after one system call, for as long as the test needs: a signal injected there stops it
// until the test lets it go on.

#include "app/test_support.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Defined in builds whose program runs under AddressSanitizer, whose runtime makes system calls
// of its own.
#if defined(__SANITIZE_ADDRESS__)
#define MIRAVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRAVEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace test_support {

// The leak checker of a sanitizer build cannot run under a tracer and would fail the run: a
// traced program's process turns it off before it starts the tracer.
inline void WithoutLeakCheck() {
  const char* sanitizer_options = ::getenv("ASAN_OPTIONS");
  const std::string options = std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
}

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
                           std::chrono::seconds deadline = std::chrono::seconds(30)) {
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
    // A test started in the background or under nohup inherits these ignored, and the program
    // keeps what it was started to ignore: the signals a test sends would change nothing.
    for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP}) ::signal(signal_number, SIG_DFL);
    WithoutLeakCheck();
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

// strace's injection addresses the `occurrence`-th call of `name` (counted from 1).
struct CallSite {
  std::string name;
  int occurrence = 0;
};

inline std::string Describe(const CallSite& site) { return site.name + " #" + std::to_string(site.occurrence); }

// The calls in `trace` from the first one for which `starts` is true, each named by its kind
// and occurrence.
inline std::vector<CallSite> CallSitesIn(const std::vector<std::string>& trace,
                                         const std::function<bool(const std::string&)>& starts) {
  std::map<std::string, int> seen;
  std::vector<CallSite> sites;
  for (const std::string& line : trace) {
    const std::size_t name_start = line.find_first_not_of("0123456789 ");
    const std::size_t name_end = line.find('(');
    if (name_end == std::string::npos) continue;  // not a call: a signal or the end of a process
    const std::string name = line.substr(name_start, name_end - name_start);
    const int occurrence = ++seen[name];
    if (sites.empty() && !starts(line)) continue;
    sites.push_back({name, occurrence});
  }
  return sites;
}

// strace options that stop the program right after `site`'s call (a SIGSTOP injected as the
// call is entered takes effect as it returns), until Release. One stop per call name: a second
// for the same name replaces the first.
inline std::vector<std::string> StopAfter(const CallSite& site) {
  return {"-e", "inject=" + site.name + ":signal=SIGSTOP:when=" + std::to_string(site.occurrence)};
}

// The line strace prints once the program has stopped.
inline bool IsStopped(const std::string& line) { return line.find("--- stopped by SIGSTOP ---") != std::string::npos; }

// A trace line of an attempt to take the folder's commit lock that found it held.
inline bool IsLockBusy(const std::string& line) {
  return line.find("flock(") != std::string::npos && line.find("EAGAIN") != std::string::npos;
}

// Lets the stopped program `pid` go on, after sending it `signal_number` (if not 0), which it
// then acts on as it goes on; SIGKILL ends it at once.
inline void Release(pid_t pid, int signal_number = 0) {
  if (signal_number != 0) ::kill(pid, signal_number);
  ::kill(pid, SIGCONT);
}

// A trace line of the creation of the output file: one without a name, or the named temporary file.
inline bool IsOutputCreation(const std::string& line) {
  return line.find("O_TMPFILE") != std::string::npos || line.find("O_EXCL") != std::string::npos;
}

// strace options under which the file without a name cannot be made (its open fails as on a file
// system that has none), so the run stages its output under the temporary name; from `probe`, a
// trace of openat calls (at least) of an undisturbed run. The run's trace must include openat.
inline std::vector<std::string> WithoutUnnamedFile(const TracedRun& probe) {
  const std::vector<std::string> openats = CallsNamed(probe.trace, "openat");
  for (std::size_t index = 0; index < openats.size(); ++index) {
    if (openats[index].find("O_TMPFILE") != std::string::npos) {
      return {"-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(index + 1)};
    }
  }
  throw std::runtime_error("the run made no file without a name");
}

inline bool IsTemporaryName(const std::string& name) { return name.find(".tmp_") != std::string::npos; }

// The temporary files in `folder`, sorted.
inline std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : ListDirectory(folder)) {
    if (IsTemporaryName(name)) found.push_back(name);
  }
  return found;
}

// A traced run in a thread of its own, for a test that acts on several runs at once. It tells
// when the program stopped (StopAfter), found the folder's commit lock held (and waits for it)
// and ended; a test waits for these events in the order they came.
class WatchedRun {
 public:
  enum class Event { stopped, lock_busy, ended };

  WatchedRun(std::vector<std::string> strace_options, std::vector<std::string> arguments,
             std::filesystem::path working_directory) {
    thread_ = std::thread([this, strace_options, arguments, working_directory] {
      TracedRun run = RunTraced(strace_options, arguments, working_directory, [this](const std::string& line, pid_t pid) {
        if (IsStopped(line)) Record(Event::stopped, pid);
        if (IsLockBusy(line)) Record(Event::lock_busy, pid);
      });
      const std::lock_guard lock(mutex_);
      result_ = std::move(run);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~WatchedRun() {
    if (thread_.joinable()) thread_.join();
  }
  WatchedRun(const WatchedRun&) = delete;
  WatchedRun& operator=(const WatchedRun&) = delete;

  // Waits for the next event of one of the kinds `wanted` since the last one waited for or the
  // last release; Event::ended when the run ends first.
  Event Await(std::initializer_list<Event> wanted) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return ended_ || awaited_ < events_.size(); });
      if (awaited_ == events_.size()) return Event::ended;
      const Event event = events_[awaited_++];
      if (std::find(wanted.begin(), wanted.end(), event) != wanted.end()) return event;
    }
  }

  // Precondition: the program is stopped.
  void Release(int signal_number = 0) {
    std::unique_lock lock(mutex_);
    awaited_ = events_.size();
    const pid_t pid = pid_;
    lock.unlock();
    test_support::Release(pid, signal_number);
  }

  const TracedRun& Result() {
    if (thread_.joinable()) thread_.join();
    return result_;
  }

 private:
  void Record(Event event, pid_t pid) {
    const std::lock_guard lock(mutex_);
    pid_ = pid;
    events_.push_back(event);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::size_t awaited_ = 0;
  bool ended_ = false;
  pid_t pid_ = 0;
  TracedRun result_;
  std::thread thread_;
};

}  // namespace test_support
