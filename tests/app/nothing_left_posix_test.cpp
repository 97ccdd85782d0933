// What a run leaves: the destination or nothing, whatever system call fails or is the last, on
// ext4 and tmpfs; and where a folder's names cannot be removed (append-only, also in a folder
// that may be written but not read, and seen through FUSE) or a step cannot be taken back,
// nothing unnamed in its error line. Every fault is put in place with strace: a call that
// fails, a SIGKILL or a stop at one call.

#include "app/error_line.h"
#include "app/file_systems.h"
#include "app/test_support.h"
#include "app/traced_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::AppendOnlyFlag;
using test_support::CallSite;
using test_support::CallSitesIn;
using test_support::Describe;
using test_support::ErrorLine;
using test_support::IsStopped;
using test_support::ListDirectory;
using test_support::Mount;
using test_support::Operation;
using test_support::ReadFile;
using test_support::RunTraced;
using test_support::TempDir;
using test_support::TemporaryFilesIn;
using test_support::TracedRun;
using test_support::WriteFile;
using Names = std::vector<std::string>;

class NothingLeft : public testing::TestWithParam<Operation> {
 protected:
  const Operation& operation() const { return GetParam(); }

  // The operation's input as "in" in `folder`, readable by everyone.
  void PlaceInput(const fs::path& folder) const {
    WriteFile(folder / "in", ReadFile(fs::path(MIRAVEL_TEST_DATA) / "export" / operation().input));
    fs::permissions(folder / "in", fs::perms::others_read, fs::perm_options::add);
  }

  // The arguments that convert "in" of `folder` to `output`.
  Names Arguments(const fs::path& folder, const fs::path& output) const {
    return {operation().word, (folder / "in").string(), output.string()};
  }

 public:
  // The arguments for a run in a folder with "in" that converts it into the subfolder `name`,
  // named as relative paths, so that runs into different subfolders make the same calls.
  Names ArgumentsFor(const std::string& name) const {
    return {operation().word, "in", (fs::path(name) / operation().output).string()};
  }

 protected:
  // The output when nothing interferes.
  std::string Reference() const {
    TempDir clean;
    PlaceInput(clean.path());
    const test_support::RunResult run =
        test_support::RunGroomIo(Arguments(clean.path(), clean / "out"), clean.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return ReadFile(clean / "out");
  }

  // `options` followed by those that make the run stage under the temporary name, for an output
  // in a folder of mode `mode` (which decides how the folder is opened).
  Names Named(Names options, fs::perms mode = fs::perms(0755)) const {
    TempDir probe;
    fs::permissions(probe.path(), fs::perms::others_exec, fs::perm_options::add);
    PlaceInput(probe.path());
    fs::create_directory(probe / "folder");
    fs::permissions(probe / "folder", mode);
    const Names staging = test_support::WithoutUnnamedFile(
        RunTraced(options, Arguments(probe.path(), probe / "folder" / "out"), probe.path()));
    options.insert(options.end(), staging.begin(), staging.end());
    return options;
  }
};

INSTANTIATE_TEST_SUITE_P(Commit, NothingLeft, testing::Values(test_support::kWrite, test_support::kRead),
                         [](const auto& info) { return std::string(info.param.word); });

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The one temporary name in `folder`, or "" when there is none.
fs::path OnlyTemporaryIn(const fs::path& folder) {
  const Names found = TemporaryFilesIn(folder);
  EXPECT_EQ(found.size(), 1u) << testing::PrintToString(found);
  return found.empty() ? fs::path() : folder / found.front();
}

// An append-only folder that may be written but not read, as a drop box is, on ext4: the output
// made without a name is taken. Staged under the temporary name (a file system without unnamed
// files), that name can be neither committed nor removed, and the flags that would have told
// so beforehand cannot be read through the folder's path handle: the error line names it.
TEST_P(NothingLeft, AppendOnlyFolderThatMayBeWrittenButNotRead) {
  if (const std::string reason = test_support::WhyNotRunAsNobody(); !reason.empty()) GTEST_SKIP() << reason;
  const Mount ext4(Mount::Kind::ext4);
  if (!ext4.skip_reason.empty()) GTEST_SKIP() << ext4.skip_reason;
  PlaceInput(ext4.point());
  const std::string reference = Reference();
  for (const fs::perms mode : {fs::perms(0333), fs::perms(0733), fs::perms(01733)}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + (named ? ", named" : ", unnamed"));
      const fs::path box = ext4.point() / ("box" + std::to_string(static_cast<int>(mode)) + (named ? "n" : "u"));
      fs::create_directory(box);
      fs::permissions(box, mode);
      const AppendOnlyFlag append_only(box);
      ASSERT_TRUE(append_only.set);
      const fs::path output = box / operation().output;
      const Names trace{"-u", "nobody", "-e", "trace=openat"};
      const TracedRun run =
          RunTraced(named ? Named(trace, mode) : trace, Arguments(ext4.point(), output), ext4.point());
      if (!named) {
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, "OK\n");
        EXPECT_EQ(ListDirectory(box), Names{operation().output});
        EXPECT_EQ(ReadFile(output), reference);
        continue;
      }
      const fs::path temporary = OnlyTemporaryIn(box);
      EXPECT_EQ(run.exit_status, 2);
      EXPECT_EQ(run.err, ErrorLine("rename: Operation not permitted: " + Quoted(temporary) + ", " + Quoted(output) +
                                   "; left behind: " + Quoted(temporary) + " (this run's output)"));
      EXPECT_EQ(ListDirectory(box), Names{temporary.filename().string()});
    }
  }
}

// A FUSE view (bindfs) of a folder on ext4: no unnamed files, no no-replace rename and no
// flags to read, so the output is linked to the destination and its temporary name removed.
// Where the folder behind the view is append-only, neither name can be removed: the run fails
// and its error line names both.
TEST_P(NothingLeft, FuseViewOfAFolder) {
  const Mount ext4(Mount::Kind::ext4);
  if (!ext4.skip_reason.empty()) GTEST_SKIP() << ext4.skip_reason;
  PlaceInput(ext4.point());
  const std::string reference = Reference();
  for (const bool append_only : {false, true}) {
    SCOPED_TRACE(append_only ? "append-only" : "plain");
    const fs::path folder = ext4.point() / (append_only ? "append_only" : "plain");
    fs::create_directory(folder);
    std::optional<AppendOnlyFlag> flag;
    if (append_only) {
      ASSERT_TRUE(flag.emplace(folder).set);
    }
    const Mount view(Mount::Kind::bindfs, folder);
    if (!view.skip_reason.empty()) GTEST_SKIP() << view.skip_reason;
    const fs::path output = view.point() / operation().output;
    const test_support::RunResult run = test_support::RunGroomIo(Arguments(ext4.point(), output), ext4.point());
    if (!append_only) {
      test_support::ExpectSuccess(run);
      EXPECT_EQ(ListDirectory(view.point()), Names{operation().output});
      continue;
    }
    const fs::path temporary = OnlyTemporaryIn(view.point());
    test_support::ExpectFailure(run, "rename: Operation not permitted: " + Quoted(temporary) + ", " + Quoted(output) +
                                         "; left behind: " + Quoted(output) + " (this run's output), " +
                                         Quoted(temporary) + " (this run's output)");
    EXPECT_EQ(ReadFile(output), reference);
  }
}

// With umask 0777 the output has no permissions at all; in a folder that may be written but not
// read, the flush of its file system goes through the handle the run holds, not through the
// name, which can no longer be opened: the output stays.
TEST_P(NothingLeft, OutputWithoutPermissionsInAFolderThatMayBeWrittenButNotRead) {
  if (const std::string reason = test_support::WhyNotRunAsNobody(); !reason.empty()) GTEST_SKIP() << reason;
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
  PlaceInput(dir.path());
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    const fs::path folder = dir / (named ? "named" : "unnamed");
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0333));
    const fs::path output = folder / operation().output;
    const Names trace{"-u", "nobody", "-e", "trace=openat,fsync,syncfs"};
    const Names options = named ? Named(trace, fs::perms(0333)) : trace;
    const mode_t saved = ::umask(0777);
    const TracedRun run = RunTraced(options, Arguments(dir.path(), output), dir.path());
    ::umask(saved);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "OK\n");
    EXPECT_EQ(test_support::CallsNamed(run.trace, "syncfs").size(), 1u);
    EXPECT_EQ(fs::symlink_status(output).permissions(), fs::perms::none);
    EXPECT_EQ(ListDirectory(folder), Names{operation().output});
  }
}

// A dangling link at the destination, whose target appears while the run exchanges it with its
// output, and the exchange back fails: the run's output stays at the destination and the link
// under the temporary name, and the error line says so, so that the link is not taken for a
// leftover to delete.
TEST_P(NothingLeft, ExchangeThatCannotBeTakenBackIsNamedInTheErrorLine) {
  const std::string reference = Reference();
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    const Names trace{"-e", "trace=openat,linkat,renameat2,newfstatat"};
    const Names options = named ? Named(trace) : trace;
    CallSite exchange;
    CallSite after_exchange;
    {
      TempDir probe;
      PlaceInput(probe.path());
      fs::create_symlink("nowhere", probe / operation().output);
      const TracedRun run = RunTraced(options, Arguments(probe.path(), probe / operation().output), probe.path());
      ASSERT_EQ(run.exit_status, 0) << run.err;
      // The first exchange, and the first call after it, which examines what came back.
      const auto is_exchange = [](const std::string& line) { return line.find("RENAME_EXCHANGE") != std::string::npos; };
      const auto first = std::find_if(run.trace.begin(), run.trace.end(), is_exchange);
      ASSERT_NE(first, run.trace.end()) << "no exchange";
      const auto all = [](const std::string&) { return true; };
      exchange = CallSitesIn({run.trace.begin(), first + 1}, all).back();
      const auto next = std::find_if(first + 1, run.trace.end(), [](const std::string& line) {
        return line.find("newfstatat(") != std::string::npos;
      });
      ASSERT_NE(next, run.trace.end());
      after_exchange = CallSitesIn({run.trace.begin(), next + 1}, all).back();
      ASSERT_NE(after_exchange.occurrence, 0) << "no exchange";
    }
    TempDir dir;
    PlaceInput(dir.path());
    const fs::path output = dir / operation().output;
    fs::create_symlink("nowhere", output);
    Names faults = options;
    faults.insert(faults.end(), {"-e", "inject=newfstatat:signal=SIGSTOP:when=" + std::to_string(after_exchange.occurrence),
                                 "-e", "inject=renameat2:error=EIO:when=" + std::to_string(exchange.occurrence + 1)});
    const TracedRun run = RunTraced(faults, Arguments(dir.path(), output), dir.path(), [&](const std::string& line, pid_t pid) {
      if (!IsStopped(line)) return;
      WriteFile(dir / "nowhere", "their file");
      test_support::Release(pid);
    });
    const fs::path temporary = OnlyTemporaryIn(dir.path());
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, ErrorLine("rename: Input/output error: " + Quoted(temporary) + ", " + Quoted(output) +
                                 "; left behind: " + Quoted(output) + " (this run's output), " + Quoted(temporary) +
                                 " (what was at the destination)"));
    EXPECT_EQ(ReadFile(output), reference);
    EXPECT_EQ(fs::read_symlink(temporary), "nowhere");
  }
}

// Standard output a pipe opened non-blocking, full for a moment as "OK" is written (the write
// fails with EAGAIN): the run waits until it can write, as a blocking write would, and "OK"
// arrives.
TEST_P(NothingLeft, OkReachesANonBlockingPipeThatIsFullForAMoment) {
  TempDir probe;
  PlaceInput(probe.path());
  const TracedRun undisturbed = RunTraced({"-e", "trace=write"}, Arguments(probe.path(), probe / "out"), probe.path());
  ASSERT_EQ(undisturbed.out, "OK\n");
  // "OK" is the run's last write.
  const std::size_t last = test_support::CallsNamed(undisturbed.trace, "write").size();
  TempDir dir;
  PlaceInput(dir.path());
  std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=write",
                                "-e", "inject=write:error=EAGAIN:when=" + std::to_string(last), "--",
                                test_support::GroomIoProgram().string()};
  const Names arguments = Arguments(dir.path(), dir / "out");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    if (::dup2(ends[1], 1) < 0 || ::fcntl(1, F_SETFL, O_NONBLOCK) != 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(127);
    test_support::WithoutLeakCheck();
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  std::string out;
  char chunk[256];
  for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(count));
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(out, "OK\n");
}

// The destination's folder removed while the run waits for the folder's commit lock (to replace
// a dangling link there), whether its holder keeps it until the wait runs out or lets it go at
// once: the run says the folder does not exist, not that the destination does.
TEST_P(NothingLeft, FolderRemovedWhileTheLockIsAwaited) {
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "the lock released" : "the lock kept");
    TempDir dir;
    PlaceInput(dir.path());
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    const fs::path output = folder / operation().output;
    fs::create_symlink("nowhere", output);
    test_support::FolderLock lock(folder);
    Names options = test_support::StopAfter({"flock", 1});
    options.insert(options.end(), {"-e", "trace=flock"});
    bool removed = false;
    const TracedRun run = RunTraced(options, Arguments(dir.path(), output), dir.path(), [&](const std::string& line, pid_t pid) {
      if (removed || !IsStopped(line)) return;
      fs::remove_all(folder);
      if (released) lock.Release();
      removed = true;
      test_support::Release(pid);
    });
    ASSERT_TRUE(removed);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, ErrorLine("Destination directory does not exist"));
    EXPECT_EQ(ListDirectory(dir.path()), Names{"in"});
  }
}

// The calls of an undisturbed run converting "in" of `folder` into `folder`/`name`/output, each
// named by its kind and occurrence, from `first` on.
std::vector<CallSite> CallSitesOfARun(const NothingLeft& test, const fs::path& folder, const std::string& name,
                                      const std::function<bool(const std::string&)>& first) {
  fs::create_directory(folder / name);
  const TracedRun run = RunTraced({}, test.ArgumentsFor(name), folder);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return CallSitesIn(run.trace, first);
}

// On ext4 and tmpfs, which offer files without a name, a SIGKILL at any system call of a run
// leaves the complete destination or nothing: no temporary name ever exists. A failure (EIO)
// of any call from the opening of the destination's folder on ends in "OK" with the complete
// destination, or in the error line with nothing left.
TEST_P(NothingLeft, EachSystemCallKilledOrFailingLeavesTheDestinationOrNothing) {
  const std::string reference = Reference();
  struct Fault {
    const char* injected;
    bool from_the_folder;  // only the calls from the opening of the destination's folder on
  };
  for (const Mount::Kind kind : {Mount::Kind::ext4, Mount::Kind::tmpfs}) {
    const Mount mount(kind);
    if (!mount.skip_reason.empty()) GTEST_SKIP() << mount.skip_reason;
    PlaceInput(mount.point());
    int index = 0;
    for (const Fault& fault : {Fault{"signal=SIGKILL", false}, Fault{"error=EIO", true}}) {
      const bool failure = std::string_view(fault.injected).starts_with("error");
#ifdef MIRAVEL_ADDRESS_SANITIZER
      // The sanitizer's runtime makes calls of the same kinds, and a failure injected into one
      // of them ends the runtime's own checks: only the SIGKILLs say something here.
      if (failure) continue;
#endif
      const std::vector<CallSite> sites =
          CallSitesOfARun(*this, mount.point(), "probe" + std::to_string(index++), [&](const std::string& line) {
            return !fault.from_the_folder || line.find("O_DIRECTORY") != std::string::npos;
          });
      ASSERT_GT(sites.size(), 10u);
      for (const CallSite& site : sites) {
        if (failure && site.name == "exit_group") continue;  // it cannot fail
        SCOPED_TRACE(std::string(fault.injected) + " at " + Describe(site) +
                     (kind == Mount::Kind::ext4 ? " on ext4" : " on tmpfs"));
        const std::string name = "run" + std::to_string(index++);
        fs::create_directory(mount.point() / name);
        const TracedRun run = RunTraced({"-e", "trace=" + site.name, "-e",
                                         "inject=" + site.name + ":" + fault.injected +
                                             ":when=" + std::to_string(site.occurrence)},
                                        ArgumentsFor(name), mount.point());
        const Names left = ListDirectory(mount.point() / name);
        if (run.exit_status == 0 || !left.empty()) {
          EXPECT_EQ(left, Names{operation().output}) << run.err;
          EXPECT_EQ(ReadFile(mount.point() / name / operation().output), reference);
        }
        if (run.signal == SIGKILL || run.exit_status == 0) continue;
        EXPECT_EQ(run.exit_status, 2) << run.signal;
        EXPECT_EQ(left, Names{}) << run.err;
      }
    }
  }
}

}  // namespace
