// The program through its windows: a file swapped between two steps, a termination signal at
// each step of a conversion, a closed or full standard output, long names, the flushes before
// "OK" and the error line's single write. The program is stopped in a window, with a signal
// strace injects, until the test has acted.

#include "app/test_support.h"
#include "app/traced_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::CallSite;
using test_support::CallsNamed;
using test_support::Describe;
using test_support::ErrorLine;
using test_support::IsStopped;
using test_support::IsTemporaryName;
using test_support::ListDirectory;
using test_support::Release;
using test_support::ReadFile;
using test_support::RunTraced;
using test_support::TempDir;
using test_support::TemporaryFilesIn;
using test_support::TracedRun;
using test_support::WithoutUnnamedFile;
using test_support::WriteFile;
using Names = std::vector<std::string>;

constexpr const char* kExists = "Destination exists; choose a new filename";

using test_support::kRead;
using test_support::kWrite;
using test_support::Operation;

// A folder holding the operation's input under the name "in" and nothing else.
struct Workspace {
  explicit Workspace(const Operation& operation) : operation(operation) {
    WriteFile(dir / "in", ReadFile(fs::path(MIRAVEL_TEST_DATA) / "export" / operation.input));
  }
  std::vector<std::string> Arguments() const { return {operation.word, "in", operation.output}; }
  fs::path Output() const { return dir / operation.output; }

  const Operation& operation;
  TempDir dir;
};

// The output the operation gives when nothing interferes.
std::string ReferenceOutput(const Operation& operation) {
  Workspace clean(operation);
  const test_support::RunResult run = test_support::RunGroomIo(clean.Arguments(), clean.dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return ReadFile(clean.Output());
}

// The calls that strace reports with `options` from the first one for which `starts` is true,
// as an undisturbed run makes them.
std::vector<CallSite> CallSitesFrom(const Workspace& workspace, const std::vector<std::string>& options,
                                    const std::function<bool(const std::string&)>& starts) {
  return test_support::CallSitesIn(RunTraced(options, workspace.Arguments(), workspace.dir.path()).trace, starts);
}

// Options that stop the program right after `site` until Release, with `options` added.
std::vector<std::string> StopAt(const CallSite& site, std::vector<std::string> options = {}) {
  options.insert(options.end(), {"-e", "trace=" + site.name});
  const std::vector<std::string> stop = test_support::StopAfter(site);
  options.insert(options.end(), stop.begin(), stop.end());
  return options;
}

class BothOperations : public testing::TestWithParam<Operation> {};
INSTANTIATE_TEST_SUITE_P(RaceWindow, BothOperations, testing::Values(kWrite, kRead),
                         [](const auto& info) { return std::string(info.param.word); });

// The input is a link to a regular file; while the program is held right after any of its calls
// on the input, the link is pointed at a FIFO that nobody writes. Opening the FIFO would block
// forever; the program reads the file it opened, or refuses the input, and ends.
TEST_P(BothOperations, InputSwappedForAFifoCannotHangTheRun) {
  const auto make_workspace = [] {
    auto workspace = std::make_unique<Workspace>(GetParam());
    fs::rename(workspace->dir / "in", workspace->dir / "real");
    fs::create_symlink("real", workspace->dir / "in");
    return workspace;
  };
  const auto probe = make_workspace();
  const std::vector<std::string> on_input{"-P", (probe->dir / "in").string()};
  const std::vector<CallSite> sites = CallSitesFrom(*probe, on_input, [](const std::string&) { return true; });
  ASSERT_GE(sites.size(), 2u);
  for (const CallSite& site : sites) {
    SCOPED_TRACE(Describe(site));
    const auto workspace = make_workspace();
    ASSERT_EQ(::mkfifo((workspace->dir / "fifo").c_str(), 0600), 0);
    bool swapped = false;
    const std::vector<std::string> options = StopAt(site, {"-P", (workspace->dir / "in").string()});
    const TracedRun run = RunTraced(options, workspace->Arguments(), workspace->dir.path(), [&](const std::string& line, pid_t pid) {
      if (swapped || !IsStopped(line)) return;
      fs::create_symlink("fifo", workspace->dir / "swap");
      fs::rename(workspace->dir / "swap", workspace->dir / "in");
      swapped = true;
      Release(pid);
    });
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(run.hung) << "the run blocked on the FIFO";
    EXPECT_TRUE(run.exit_status == 0 || run.exit_status == 2) << run.err;
  }
}

// A regular file moved onto the destination while the program is held at any step from the
// flush of the temporary file to the end of the commit survives byte for byte, whether the
// destination was free or a dangling link (the one thing the commit may replace).
TEST_P(BothOperations, FileMovedOntoTheDestinationDuringTheCommitSurvives) {
  for (const bool dangling : {false, true}) {
    Workspace probe(GetParam());
    if (dangling) fs::create_symlink("nowhere", probe.Output());
    const std::vector<CallSite> sites =
        CallSitesFrom(probe, {"-e", "trace=fsync,renameat2,linkat,newfstatat,unlinkat"}, [](const std::string& line) {
          return line.find("newfstatat(") == std::string::npos;  // the flush, or the commit where none is made
        });
    ASSERT_GE(sites.size(), 2u);
    for (const CallSite& site : sites) {
      SCOPED_TRACE(Describe(site) + (dangling ? ", dangling link" : ""));
      Workspace workspace(GetParam());
      if (dangling) fs::create_symlink("nowhere", workspace.Output());
      WriteFile(workspace.dir / "theirs", "their file");
      bool moved = false;
      const TracedRun run =
          RunTraced(StopAt(site), workspace.Arguments(), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
            if (moved || !IsStopped(line)) return;
            fs::rename(workspace.dir / "theirs", workspace.Output());
            moved = true;
            Release(pid);
          });
      ASSERT_TRUE(moved);
      EXPECT_TRUE(ReadFile(workspace.Output()) == "their file") << "their file was replaced";
      if (run.exit_status == 2) {
        EXPECT_EQ(run.err, ErrorLine(kExists));
      } else {
        EXPECT_EQ(run.exit_status, 0) << run.err;
      }
      EXPECT_EQ(TemporaryFilesIn(workspace.dir.path()), Names{});
    }
  }
}

// A termination signal at any step leaves no temporary file, whether the output is made without
// a name or, where the file system has no such files, under the temporary name. Before the
// commit it ends the process by that signal and no destination exists; once the output is at
// its destination the run finishes as if there had been none: "OK", status 0, the complete
// destination.
TEST_P(BothOperations, TerminationSignalsRemoveTheTemporaryFileOrLetTheCommittedRunFinish) {
  const std::string reference = ReferenceOutput(GetParam());
  const Names calls{"-e", "trace=openat,write,fsync,linkat,renameat2"};
  for (const bool named : {false, true}) {
    Workspace probe(GetParam());
    const Names staging = named ? WithoutUnnamedFile(RunTraced(calls, probe.Arguments(), probe.dir.path())) : Names{};
    Workspace staged_probe(GetParam());
    Names options = calls;
    options.insert(options.end(), staging.begin(), staging.end());
    const std::vector<CallSite> sites = CallSitesFrom(staged_probe, options, test_support::IsOutputCreation);
    ASSERT_GE(sites.size(), 4u);
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      bool committed = false;
      for (const CallSite& site : sites) {
        // A stop at an openat would replace the injection that makes the run stage under the
        // name; the first write after the creation stands for it.
        if (named && site.name == "openat") continue;
        SCOPED_TRACE(std::string(strsignal(signal_number)) + " after " + Describe(site) + (named ? ", named" : ""));
        Workspace workspace(GetParam());
        bool sent = false;
        Names stop = staging;
        stop.insert(stop.end(), {"-e", "trace=openat," + site.name});
        const Names after = test_support::StopAfter(site);
        stop.insert(stop.end(), after.begin(), after.end());
        const TracedRun run =
            RunTraced(stop, workspace.Arguments(), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
              if (sent || !IsStopped(line)) return;
              Release(pid, signal_number);
              sent = true;
            });
        ASSERT_TRUE(sent);
        EXPECT_EQ(TemporaryFilesIn(workspace.dir.path()), Names{});
        committed = committed || site.name == "renameat2" || site.name == "linkat";
        if (committed) {
          EXPECT_EQ(run.signal, 0);
          EXPECT_EQ(run.exit_status, 0) << run.err;
          EXPECT_EQ(run.out, "OK\n");
          EXPECT_EQ(ReadFile(workspace.Output()), reference);
        } else {
          EXPECT_EQ(run.signal, signal_number) << "status " << run.exit_status << " " << run.err;
          EXPECT_FALSE(fs::exists(workspace.Output()));
        }
      }
    }
  }
}

// "OK" comes only after the output file was flushed before the commit and the folder after it,
// for a file without a name as for the temporary file.
TEST_P(BothOperations, OutputAndItsNameAreFlushedBeforeOk) {
  const Names calls{"-e", "trace=openat,fsync,fdatasync,linkat,renameat2"};
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    Workspace probe(GetParam());
    Names options = calls;
    if (named) {
      const Names staging = WithoutUnnamedFile(RunTraced(calls, probe.Arguments(), probe.dir.path()));
      options.insert(options.end(), staging.begin(), staging.end());
    }
    Workspace workspace(GetParam());
    const TracedRun run = RunTraced(options, workspace.Arguments(), workspace.dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "OK\n");
    // The descriptors of the folder and of the output file, then the order of the calls.
    std::string folder_fd, output_fd;
    std::vector<std::string> steps;
    for (const std::string& line : run.trace) {
      const std::string result = line.substr(line.rfind("= ") + 2);
      if (line.find("O_DIRECTORY") != std::string::npos) folder_fd = result;
      if (test_support::IsOutputCreation(line) && result.find("E") == std::string::npos) output_fd = result;
      if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) {
        const std::string fd = line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
        steps.push_back(fd == output_fd ? "flush file" : fd == folder_fd ? "flush folder" : "flush " + fd);
      }
      if (line.find("renameat2(") != std::string::npos || line.find("linkat(") != std::string::npos) {
        steps.push_back("commit");
      }
    }
    EXPECT_EQ(steps, (Names{"flush file", "commit", "flush folder"}));
  }
}

// With standard output a closed pipe or a full device, the run is still a success.
TEST_P(BothOperations, UnwritableStandardOutputChangesNothing) {
  const std::string reference = ReferenceOutput(GetParam());
  for (const bool closed_pipe : {true, false}) {
    SCOPED_TRACE(closed_pipe ? "closed pipe" : "/dev/full");
    Workspace workspace(GetParam());
    for (std::vector<std::string> arguments : {workspace.Arguments(), Names{"--version"}}) {
      int pipe_ends[2];
      ASSERT_EQ(::pipe(pipe_ends), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int out = closed_pipe ? pipe_ends[1] : ::open("/dev/full", O_WRONLY);
        if (::dup2(out, 1) < 0 || ::chdir(workspace.dir.path().c_str()) != 0) ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(MIRAVEL_GROOM_IO_BINARY)};
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0) << arguments[0];
    }
    EXPECT_EQ(ReadFile(workspace.Output()), reference);
  }
}

// Destination names up to the file system's limit convert; the temporary name is shortened to fit.
TEST_P(BothOperations, LongestDestinationNamesConvert) {
  const std::string reference = ReferenceOutput(GetParam());
  for (const std::size_t length : {std::size_t{250}, std::size_t{255}}) {
    Workspace workspace(GetParam());
    const std::string name(length, 'n');
    std::vector<std::string> arguments = workspace.Arguments();
    arguments[2] = name;
    std::string temporary;
    // The temporary name is what is shortened: the run is made to stage under it.
    Workspace probe(GetParam());
    std::vector<std::string> options{"-e", "trace=openat"};
    const Names staging = WithoutUnnamedFile(RunTraced(options, arguments, probe.dir.path()));
    options.insert(options.end(), staging.begin(), staging.end());
    const TracedRun run = RunTraced(options, arguments, workspace.dir.path());
    for (const std::string& line : CallsNamed(run.trace, "openat")) {
      if (line.find("O_EXCL") != std::string::npos) temporary = line.substr(line.find('"') + 1);
    }
    temporary = temporary.substr(0, temporary.find('"'));
    EXPECT_EQ(run.exit_status, 0) << length << ": " << run.err;
    EXPECT_EQ(run.out, "OK\n");
    EXPECT_EQ(ReadFile(workspace.dir / name), reference);
    EXPECT_EQ(ListDirectory(workspace.dir.path()), (Names{"in", name}));
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(temporary.compare(0, 200, name, 0, 200), 0) << temporary;
    EXPECT_TRUE(IsTemporaryName(temporary)) << temporary;
  }
}

// The error line, line-break escaping included, reaches standard error in one write.
TEST(ErrorLine, IsWrittenInOneCall) {
  TempDir dir;
  fs::create_symlink("loop\nb", dir / "loop\na");
  fs::create_symlink("loop\na", dir / "loop\nb");
  const TracedRun run = RunTraced({"-e", "trace=write,writev"}, {"write", "loop\na", "out.abc"}, dir.path());
  const std::string expected =
      ErrorLine("status: Too many levels of symbolic links: \"" + (dir / "loop\\na").string() + "\"");
  EXPECT_EQ(run.err, expected);
  std::vector<std::string> to_standard_error;
  for (const std::string& line : run.trace) {
    if (line.find("write(2,") != std::string::npos || line.find("writev(2,") != std::string::npos) {
      to_standard_error.push_back(line);
    }
  }
  EXPECT_EQ(to_standard_error.size(), 1u) << testing::PrintToString(to_standard_error);
}

}  // namespace
