// How a run ends under the limits and signals a farm imposes, and at the edges of its input
// and output folder: every catchable terminating signal, file-size and memory limits, an input
// read that fails, a folder flush that fails, a folder that may be written but not read, an
// append-only folder, an error line longer than its buffer and a destination path at the
// system's length limit.

#include "app/error_line.h"
#include "app/file_systems.h"
#include "app/test_support.h"
#include "app/traced_run.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::AppendOnlyFlag;
using test_support::ErrorLine;
using test_support::IsStopped;
using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::RunTraced;
using test_support::TempDir;
using test_support::TracedRun;
using test_support::WriteFile;
using Names = std::vector<std::string>;

using test_support::kRead;
using test_support::kWrite;
using test_support::Operation;

struct Workspace {
  explicit Workspace(const Operation& operation) : operation(operation) {
    WriteFile(dir / "in", ReadFile(fs::path(MIRAVEL_TEST_DATA) / "export" / operation.input));
  }
  Names Arguments() const { return {operation.word, "in", operation.output}; }
  const Operation& operation;
  TempDir dir;
};

struct LimitedRun {
  int exit_status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs the converter in `folder` with the resource limit `resource` set to `limit` bytes.
LimitedRun RunWithLimit(int resource, rlim_t limit, Names arguments, const fs::path& folder) {
  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const rlimit bound{limit, limit};
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0 ||
        ::setrlimit(resource, &bound) != 0) {
      ::_exit(127);
    }
    std::vector<char*> argv{const_cast<char*>(MIRAVEL_GROOM_IO_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  LimitedRun run;
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

class UnderLimits : public testing::TestWithParam<Operation> {};
INSTANTIATE_TEST_SUITE_P(RunLimits, UnderLimits, testing::Values(kWrite, kRead),
                         [](const auto& info) { return std::string(info.param.word); });

// Each signal that ends a process by default, sent while the temporary file is being written,
// removes it and ends the run by that signal.
TEST_P(UnderLimits, EveryTerminatingSignalRemovesTheTemporaryFile) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT and SIGXCPU dump a core by default
  for (const int signal_number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
                                  SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal_number));
    Workspace workspace(GetParam());
    bool sent = false;
    // Stopped right after the temporary file's flush to storage.
    const TracedRun run = RunTraced({"-e", "trace=fsync", "-e", "inject=fsync:signal=SIGSTOP:when=1"},
                                    workspace.Arguments(), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
                                      if (sent || !IsStopped(line)) return;
                                      test_support::Release(pid, signal_number);
                                      sent = true;
                                    });
    ASSERT_TRUE(sent);
    EXPECT_EQ(run.signal, signal_number) << run.exit_status << " " << run.err;
    EXPECT_EQ(ListDirectory(workspace.dir.path()), Names{"in"});
  }
}

// A file-size limit below the output's size ends in the writing error, not in SIGXFSZ.
TEST_P(UnderLimits, FileSizeLimitEndsInTheWritingError) {
  Workspace workspace(GetParam());
  const LimitedRun run = RunWithLimit(RLIMIT_FSIZE, 64, workspace.Arguments(), workspace.dir.path());
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, ErrorLine(GetParam().write_failure));
  EXPECT_EQ(ListDirectory(workspace.dir.path()), Names{"in"});
}

// A groom of `strands` strands of 10 points each.
std::string GeneratedGroom(int strands) {
  std::string text = "{\"coordinates\":\"UE_ASSET_Z_UP_LEFT_HANDED_CM\",\"positions\":[";
  for (int strand = 0; strand < strands; ++strand) {
    for (int point = 0; point < 10; ++point) {
      text += (strand + point > 0 ? ",[" : "[") + std::to_string(strand % 100) + "," + std::to_string(point) + ".5," +
              std::to_string(strand / 100) + "]";
    }
  }
  text += "],\"counts\":[";
  for (int strand = 0; strand < strands; ++strand) text += strand > 0 ? ",10" : "10";
  return text + "]}";
}

// Under an address-space limit every run ends either in success or in the one error line
// "std::bad_alloc", with nothing left behind; among the limits tried, some are too small.
TEST(Memory, AllocationFailuresEndInTheErrorLine) {
#ifdef MIRAVEL_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no address-space limit can hold";
#endif
  TempDir inputs;
  WriteFile(inputs / "groom.json", GeneratedGroom(20000));
  ASSERT_EQ(test_support::RunGroomIo({"write", "groom.json", "groom.abc"}, inputs.path()).exit_status, 0);
  for (const Operation& operation : {kWrite, kRead}) {
    const std::string input = operation.word == std::string("write") ? "groom.json" : "groom.abc";
    int failed = 0;
    int succeeded = 0;
    for (rlim_t megabytes = 8; megabytes <= 48; megabytes += 4) {
      SCOPED_TRACE(std::string(operation.word) + " in " + std::to_string(megabytes) + " MiB");
      TempDir folder;
      const LimitedRun run =
          RunWithLimit(RLIMIT_AS, megabytes << 20, {operation.word, (inputs / input).string(), "out"}, folder.path());
      EXPECT_EQ(run.signal, 0);
      if (run.exit_status == 0) {
        ++succeeded;
        EXPECT_EQ(ListDirectory(folder.path()), Names{"out"});
      } else {
        ++failed;
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, ErrorLine("std::bad_alloc"));
        EXPECT_EQ(ListDirectory(folder.path()), Names{});
      }
    }
    EXPECT_GT(failed, 0) << operation.word;
    EXPECT_GT(succeeded, 0) << operation.word;
  }
}

// The folder's flush after the rename fails: the commit is taken back and the error reported.
// The destination goes again; a dangling link the run replaced is put back; a file that
// replaced this run's destination meanwhile stays.
TEST_P(UnderLimits, FailedFolderFlushTakesTheCommitBack) {
  enum class Before { free, dangling_link, their_file_moved_in_meanwhile };
  for (const Before before : {Before::free, Before::dangling_link, Before::their_file_moved_in_meanwhile}) {
    SCOPED_TRACE(static_cast<int>(before));
    Workspace workspace(GetParam());
    const fs::path output = workspace.dir / GetParam().output;
    if (before == Before::dangling_link) fs::create_symlink("nowhere", output);
    // The second flush is the folder's, after the rename; the run stops as it fails.
    const TracedRun run = RunTraced({"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:signal=SIGSTOP:when=2"},
                                    workspace.Arguments(), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
                                      if (!IsStopped(line)) return;
                                      if (before == Before::their_file_moved_in_meanwhile) {
                                        WriteFile(workspace.dir / "theirs", "their file");
                                        fs::rename(workspace.dir / "theirs", output);
                                      }
                                      test_support::Release(pid);
                                    });
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, ErrorLine("flush: Input/output error: \"" + workspace.dir.path().string() + "\""));
    if (before == Before::free) {
      EXPECT_EQ(ListDirectory(workspace.dir.path()), Names{"in"});
      continue;
    }
    EXPECT_EQ(ListDirectory(workspace.dir.path()), (Names{"in", GetParam().output}));
    if (before == Before::dangling_link) {
      EXPECT_EQ(fs::read_symlink(output), "nowhere");
    } else {
      EXPECT_EQ(ReadFile(output), "their file");
    }
  }
}

// An append-only folder takes the output made without a name: naming it is all the commit
// does. Where the output is staged under the temporary name instead (a file system without
// unnamed files), that name could be neither committed nor removed: the run fails before it
// makes one, with the error its commit would have met.
TEST_P(UnderLimits, AppendOnlyFolderTakesTheUnnamedOutputOrFailsBeforeAnythingIsWritten) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    Workspace workspace(GetParam());
    const fs::path folder = workspace.dir / "append_only";
    fs::create_directory(folder);
    const AppendOnlyFlag append_only(folder);
    if (!append_only.set) GTEST_SKIP() << "the append-only flag cannot be set here";
    const std::string output = (folder / GetParam().output).string();
    const Names arguments{GetParam().word, (workspace.dir / "in").string(), output};
    Names options{"-e", "trace=openat"};
    if (named) {
      TempDir probe;
      const Names probe_arguments{GetParam().word, (workspace.dir / "in").string(), (probe / "out").string()};
      const Names staging = test_support::WithoutUnnamedFile(RunTraced(options, probe_arguments, probe.path()));
      options.insert(options.end(), staging.begin(), staging.end());
    }
    const TracedRun run = RunTraced(options, arguments, workspace.dir.path());
    if (!named) {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(run.out, "OK\n");
      EXPECT_EQ(ListDirectory(folder), Names{GetParam().output});
      continue;
    }
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    const std::string start = "MIRAVEL_GROOM_IO_ERROR: rename: Operation not permitted: \"" + output + ".tmp_";
    const std::string end = "\", \"" + output + "\"\n";
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_TRUE(run.err.ends_with(end)) << run.err;
    EXPECT_EQ(ListDirectory(folder), Names{});
  }
}

// In a folder that may be written but not read (mode 333) the folder itself cannot be opened
// to be flushed: its file system is flushed through the new file, and a failure of that flush
// is reported like any other.
TEST_P(UnderLimits, WriteOnlyFolderIsFlushedThroughTheNewFile) {
  if (::geteuid() == 0 && !test_support::OthersMayRun(fs::absolute(MIRAVEL_GROOM_IO_BINARY))) {
    GTEST_SKIP() << "run as root, and an ordinary user cannot reach the built program";
  }
  for (const bool flush_fails : {false, true}) {
    SCOPED_TRACE(flush_fails ? "the flush fails" : "the flush succeeds");
    Workspace workspace(GetParam());
    const fs::path folder = workspace.dir / "write_only";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0333);
    Names options{"-e", "trace=renameat2,fsync,syncfs"};
    if (flush_fails) options.insert(options.end(), {"-e", "inject=syncfs:error=EIO"});
    // An administrator may read any folder: the run is made as an ordinary user.
    if (::geteuid() == 0) options.insert(options.begin(), {"-u", "nobody"});
    const std::string output = (folder / GetParam().output).string();
    const TracedRun run =
        RunTraced(options, {GetParam().word, (workspace.dir / "in").string(), output}, workspace.dir.path());
    Names calls;
    for (const std::string& line : run.trace) calls.push_back(line.substr(line.find_first_not_of("0123456789 "), 6));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "syncfs") << testing::PrintToString(run.trace);
    if (flush_fails) {
      EXPECT_EQ(run.exit_status, 2);
      EXPECT_EQ(run.err, ErrorLine("flush: Input/output error: \"" + folder.string() + "\""));
      EXPECT_FALSE(fs::exists(output));
    } else {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(run.out, "OK\n");
      EXPECT_TRUE(fs::is_regular_file(output));
    }
    ::chmod(folder.c_str(), 0700);
  }
}

// A JSON input whose second block cannot be read fails as unreadable, also when the text is
// already malformed in its first block: every admitted byte is read before the verdict.
TEST(InputRead, FailedReadAfterTheFirstBlockEndsInTheOpenMessage) {
  TempDir dir;
  const auto run_write = [&](bool second_read_fails) {
    std::vector<std::string> options{"-P", (dir / "in.json").string(), "-e", "trace=read"};
    if (second_read_fails) options.insert(options.end(), {"-e", "inject=read:error=EIO:when=2"});
    return RunTraced(options, {"write", "in.json", "out.abc"}, dir.path());
  };
  for (const char* start : {"{\"a\":1", "{x"}) {
    WriteFile(dir / "in.json", start + std::string(600000, ' ') + "}");
    const TracedRun run = run_write(true);
    EXPECT_EQ(run.exit_status, 2) << start;
    EXPECT_EQ(run.err, ErrorLine("Cannot open JSON input")) << start;
    EXPECT_EQ(ListDirectory(dir.path()), Names{"in.json"}) << start;
  }
  // Read whole, the same text is malformed.
  EXPECT_EQ(run_write(false).err, ErrorLine("Malformed groom JSON"));
}

// An error line longer than its buffer (a destination path of 70,000 bytes) is shortened with
// a visible cut inside the path and still reaches standard error in one write.
TEST(ErrorLine, LongerThanItsBufferStaysOneWrite) {
  TempDir dir;
  std::string destination;
  while (destination.size() < 70000) destination += "long_folder_name/";
  destination += "out.abc";
  const TracedRun run = RunTraced({"-e", "trace=write,writev"}, {"write", "in.json", destination}, dir.path());
  EXPECT_EQ(run.exit_status, 2);
  const std::string start = ErrorLine("exists: File name too long: \"" + (dir / "long_folder_name").string());
  EXPECT_EQ(run.err.compare(0, start.size() - 1, start, 0, start.size() - 1), 0) << run.err.substr(0, 200);
  EXPECT_LE(run.err.size(), 65536u);
  EXPECT_NE(run.err.find(app::kCutMark), std::string::npos);
  EXPECT_EQ(run.err.substr(run.err.size() - 10), "/out.abc\"\n");
  int to_standard_error = 0;
  for (const std::string& line : run.trace) {
    if (line.find("write(2,") != std::string::npos || line.find("writev(2,") != std::string::npos) ++to_standard_error;
  }
  EXPECT_EQ(to_standard_error, 1);
}

// A destination whose absolute path is one byte short of the system's limit converts: the
// temporary file's name is longer than that, and only ever used relative to the held folder.
TEST_P(UnderLimits, DestinationAtThePathLengthLimitConverts) {
  Workspace workspace(GetParam());
  const std::string input = (workspace.dir / "in").string();
  // Folders nested until the destination's absolute path has PATH_MAX - 1 bytes.
  fs::path deepest = workspace.dir.path();
  const std::string name = "out";
  while (deepest.string().size() + 1 + 250 + 1 + name.size() < PATH_MAX - 1) {
    deepest /= std::string(250, 'd');
    fs::create_directory(deepest);
  }
  const std::size_t last = PATH_MAX - 1 - deepest.string().size() - 1 - name.size() - 1;
  deepest /= std::string(last, 'e');
  fs::create_directory(deepest);
  const fs::path destination = deepest / name;
  ASSERT_EQ(destination.string().size(), static_cast<std::size_t>(PATH_MAX - 1));
  const test_support::RunResult run = test_support::RunGroomIo({GetParam().word, input, name}, deepest);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ListDirectory(deepest), Names{name});
}

}  // namespace
