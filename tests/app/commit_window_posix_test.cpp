// The commit onto a dangling link among concurrent runs: runs writing to one destination, each
// stopped at a step of its commit and killed there or not while the others run, a run that
// commits the link's target meanwhile, and the folder's lock held by another process.

#include "app/error_line.h"
#include "app/file_systems.h"
#include "app/test_support.h"
#include "app/traced_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::CallSite;
using test_support::CallSitesIn;
using test_support::Describe;
using test_support::ErrorLine;
using test_support::IsStopped;
using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::RunTraced;
using test_support::StopAfter;
using test_support::TempDir;
using test_support::TemporaryFilesIn;
using test_support::TracedRun;
using test_support::WatchedRun;
using test_support::WriteFile;
using Names = std::vector<std::string>;

constexpr const char* kExists = "Destination exists; choose a new filename";
// Three inputs with three different archives, so every file tells which run made it.
constexpr const char* kInputs[] = {"minimal.json", "closest_guides_vec3i_and_float.json", "kinds_groom.json"};

// A folder with the inputs in0, in1, in2 and a dangling link at the destination "out.abc".
struct Workspace {
  Workspace() {
    for (std::size_t i = 0; i < std::size(kInputs); ++i) {
      WriteFile(dir / ("in" + std::to_string(i)), ReadFile(fs::path(MIRAVEL_TEST_DATA) / "export" / kInputs[i]));
    }
    fs::create_symlink("nowhere", dir / "out.abc");
  }
  Names Arguments(int input) const { return {"write", "in" + std::to_string(input), "out.abc"}; }
  TempDir dir;
};

// Each input's archive, made without interference.
const std::vector<std::string>& References() {
  static const std::vector<std::string> references = [] {
    std::vector<std::string> made;
    for (int i = 0; i < static_cast<int>(std::size(kInputs)); ++i) {
      Workspace clean;
      fs::remove(clean.dir / "out.abc");
      const test_support::RunResult run = test_support::RunGroomIo(clean.Arguments(i), clean.dir.path());
      EXPECT_EQ(run.exit_status, 0) << run.err;
      made.push_back(ReadFile(clean.dir / "out.abc"));
    }
    return made;
  }();
  return references;
}

const char* kCommitCalls = "trace=openat,linkat,renameat2,flock,newfstatat,unlinkat,fsync";

// The options under which a run stages its output under the temporary name (as on a file system
// without files without a name), or none, where it makes its output without a name.
Names Staging(bool named) {
  static const Names options = [] {
    Workspace probe;
    return test_support::WithoutUnnamedFile(RunTraced({"-e", "trace=openat"}, probe.Arguments(0), probe.dir.path()));
  }();
  return named ? options : Names{};
}

Names WithStaging(Names options, bool named) {
  const Names staging = Staging(named);
  options.insert(options.end(), staging.begin(), staging.end());
  return options;
}

// The calls of a lone run's commit onto the dangling link, from its first attempt to name its
// file on; `exchange` receives the rename that exchanges the two names.
std::vector<CallSite> CommitSites(bool named, CallSite* exchange = nullptr) {
  Workspace probe;
  const TracedRun run = RunTraced(WithStaging({"-e", kCommitCalls}, named), probe.Arguments(0), probe.dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const auto exchange_line = std::find_if(run.trace.begin(), run.trace.end(), [](const std::string& line) {
    return line.find("RENAME_EXCHANGE") != std::string::npos;
  });
  if (exchange != nullptr && exchange_line != run.trace.end()) {
    *exchange = CallSitesIn({run.trace.begin(), exchange_line + 1}, [](const std::string&) { return true; }).back();
  }
  return CallSitesIn(run.trace, [](const std::string& line) {
    return line.find("linkat(") != std::string::npos || line.find("renameat2(") != std::string::npos;
  });
}

// One run of an interleaving: its input, where it is held, and the signal it gets there.
struct Step {
  int input = 0;
  std::optional<CallSite> hold;
  int fate = 0;  // 0: none, the run goes on when it is let go
  std::optional<CallSite> fate_site;  // where the fate comes, when later than the hold (another call)
};

struct Outcome {
  Step step;  // with the fate it got: none when it ended before its fate's step
  TracedRun run;
};

std::vector<std::string> OptionsOf(const Step& step, bool named) {
  // Every run is traced for its attempts at the lock.
  std::vector<std::string> options = WithStaging({"-e", step.hold ? kCommitCalls : "trace=openat,flock"}, named);
  for (const std::optional<CallSite>& site : {step.hold, step.fate_site}) {
    if (!site) continue;
    const std::vector<std::string> stop = StopAfter(*site);
    options.insert(options.end(), stop.begin(), stop.end());
  }
  return options;
}

// Starts the steps one after another, each once the one before it has settled: stopped where
// it is held, or (without a hold) waiting for the folder's lock, or ended. Then deals the fates
// from the last held run back to the first, each once the runs after it have settled again,
// and lets every run finish.
std::vector<Outcome> Interleave(const std::vector<Step>& steps, const Workspace& workspace, bool named) {
  using Event = WatchedRun::Event;
  std::vector<std::unique_ptr<WatchedRun>> runs;
  std::vector<Step> happened = steps;
  std::vector<bool> held;
  for (const Step& step : steps) {
    runs.push_back(std::make_unique<WatchedRun>(OptionsOf(step, named), workspace.Arguments(step.input), workspace.dir.path()));
    // A run may end before its hold: the destination was already taken.
    held.push_back(runs.back()->Await({step.hold ? Event::stopped : Event::lock_busy}) == Event::stopped);
  }
  EXPECT_TRUE(held[0]) << "never held at " << Describe(*steps[0].hold);
  for (std::size_t index = steps.size(); index-- > 0;) {
    WatchedRun& run = *runs[index];
    bool fated = held[index];
    if (fated && steps[index].fate_site) {
      run.Release();
      fated = run.Await({Event::stopped}) == Event::stopped;
    }
    if (fated) run.Release(steps[index].fate);
    if (!fated) happened[index].fate = 0;
    run.Await({Event::lock_busy});
  }
  std::vector<Outcome> outcomes;
  for (std::size_t index = 0; index < steps.size(); ++index) outcomes.push_back({happened[index], runs[index]->Result()});
  return outcomes;
}

// What every interleaving must give: a run that printed OK finds its file at the destination
// and nowhere else, and a run whose file is there printed OK unless SIGKILL ended it; every
// other run that ended by itself reports the taken destination; no file of any run is removed
// or moved under another name, and only a run killed by SIGKILL may leave a temporary name
// (its own file, or the link it replaced).
void ExpectSound(const Workspace& workspace, const std::vector<Outcome>& outcomes) {
  const std::vector<std::string>& references = References();
  const fs::path destination = workspace.dir / "out.abc";
  int succeeded = 0;
  int killed = 0;
  for (const Outcome& outcome : outcomes) {
    const TracedRun& run = outcome.run;
    SCOPED_TRACE("run of in" + std::to_string(outcome.step.input));
    if (outcome.step.fate == SIGKILL) ++killed;
    if (run.out == "OK\n") {
      ++succeeded;
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(ReadFile(destination), references[outcome.step.input]) << "the destination is not its file";
    } else if (outcome.step.fate != 0) {
      EXPECT_EQ(run.signal, outcome.step.fate) << run.exit_status << " " << run.err;
    } else {
      EXPECT_EQ(run.exit_status, 2);
      EXPECT_EQ(run.err, ErrorLine(kExists));
    }
    if (outcome.step.fate != SIGKILL && !fs::is_symlink(destination) &&
        ReadFile(destination) == references[outcome.step.input]) {
      EXPECT_EQ(run.out, "OK\n") << "its file is at the destination";
    }
  }
  EXPECT_LE(succeeded, 1);
  // Without an OK, the destination is still the link or the complete file of a killed run.
  if (succeeded == 0 && !fs::is_symlink(destination)) {
    const std::string content = ReadFile(destination);
    EXPECT_NE(std::find(references.begin(), references.end(), content), references.end());
  }
  const Names temporary = TemporaryFilesIn(workspace.dir.path());
  EXPECT_LE(static_cast<int>(temporary.size()), killed) << testing::PrintToString(temporary);
  for (const std::string& name : temporary) {
    if (fs::is_symlink(workspace.dir / name)) continue;
    for (const Outcome& outcome : outcomes) {
      if (outcome.run.out == "OK\n") {
        EXPECT_NE(ReadFile(workspace.dir / name), references[outcome.step.input]) << name;
      }
    }
  }
}

void RunInterleaving(const std::vector<Step>& steps, bool named) {
  Workspace workspace;
  ExpectSound(workspace, Interleave(steps, workspace, named));
}

// Each interleaving with the output made without a name, and staged under the temporary name.
class CommitInterleaving : public testing::TestWithParam<bool> {
 protected:
  bool Named() const { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Staging, CommitInterleaving, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "named" : "unnamed"); });

std::string FateName(int fate) { return fate == 0 ? "goes on" : strsignal(fate); }

// Two runs: the first held at each step of its commit and then killed or not, there or (held
// before it takes the folder's lock, so the second can run in that window) right after it
// exchanged the names; the second runs whole meanwhile.
TEST_P(CommitInterleaving, TwoRuns) {
  References();
  CallSite exchange;
  const std::vector<CallSite> sites = CommitSites(Named(), &exchange);
  ASSERT_NE(exchange.occurrence, 0);
  bool unlocked = true;
  for (const CallSite& site : sites) {
    for (const int fate : {0, SIGKILL, SIGTERM}) {
      SCOPED_TRACE("first held after " + Describe(site) + ", " + FateName(fate));
      RunInterleaving({{0, site, fate, std::nullopt}, {1, std::nullopt, 0, std::nullopt}}, Named());
    }
    unlocked = unlocked && site.name != "flock" && !(site.name == exchange.name && site.occurrence == exchange.occurrence);
    if (!unlocked || site.name == exchange.name) continue;
    SCOPED_TRACE("first held after " + Describe(site) + ", killed after the exchange");
    RunInterleaving({{0, site, SIGKILL, exchange}, {1, std::nullopt, 0, std::nullopt}}, Named());
  }
}

// Three runs: the first held at each step of its commit while it holds the folder's lock,
// killed or not; meanwhile the second is held before or inside its own commit and ends by a
// signal there; the third runs whole in the second one's window.
TEST_P(CommitInterleaving, ThreeRuns) {
  References();
  std::vector<CallSite> sites = CommitSites(Named());
  const auto is_lock = [](const CallSite& site) { return site.name == "flock"; };
  sites.erase(sites.begin(), std::find_if(sites.begin(), sites.end(), is_lock));
  ASSERT_GE(sites.size(), 4u) << "the commit takes no lock";
  sites.erase(std::find_if(sites.begin() + 1, sites.end(), is_lock), sites.end());
  // The second run's first attempt to name its output.
  const CallSite first_naming{Named() ? "renameat2" : "linkat", 1};
  for (const CallSite& site : sites) {
    for (const int first_fate : {0, SIGKILL}) {
      for (const auto& [second_site, second_fate] :
           {std::pair{first_naming, SIGTERM}, std::pair{CallSite{"flock", 1}, SIGKILL}}) {
        SCOPED_TRACE("first held after " + Describe(site) + ", " + FateName(first_fate) + "; second held after " +
                     Describe(second_site) + ", " + FateName(second_fate));
        RunInterleaving({{0, site, first_fate, std::nullopt},
                         {1, second_site, second_fate, std::nullopt},
                         {2, std::nullopt, 0, std::nullopt}},
                        Named());
      }
    }
  }
}

// A run stopped at each step of its commit, up to the exchange, while another run commits the
// file the dangling link names (with no lock: that destination is free). The link names a file
// now, so it stays and the first run finds the destination taken.
TEST_P(CommitInterleaving, LinkWhoseTargetIsCommittedMeanwhileStays) {
  References();
  CallSite exchange;
  std::vector<CallSite> sites = CommitSites(Named(), &exchange);
  sites.erase(std::find_if(sites.begin(), sites.end(),
                           [&](const CallSite& site) {
                             return site.name == exchange.name && site.occurrence == exchange.occurrence;
                           }) + 1,
              sites.end());
  for (const CallSite& site : sites) {
    SCOPED_TRACE("held after " + Describe(site));
    Workspace workspace;
    test_support::RunResult target;
    std::vector<std::string> options = WithStaging({"-e", kCommitCalls}, Named());
    const std::vector<std::string> stop = StopAfter(site);
    options.insert(options.end(), stop.begin(), stop.end());
    const TracedRun run = RunTraced(options, workspace.Arguments(0), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
      if (!IsStopped(line)) return;
      target = test_support::RunGroomIo({"write", "in1", "nowhere"}, workspace.dir.path());
      test_support::Release(pid);
    });
    test_support::ExpectSuccess(target);
    EXPECT_EQ(run.err, ErrorLine(kExists)) << run.out;
    EXPECT_EQ(fs::read_symlink(workspace.dir / "out.abc"), "nowhere");
    EXPECT_EQ(ReadFile(workspace.dir / "nowhere"), References()[1]);
    EXPECT_EQ(TemporaryFilesIn(workspace.dir.path()), Names{});
  }
}

// The folder's lock held by the process that started the run (`flock DIR program ...`), as it
// is by a run stopped while it holds it: the run waits for it a few seconds at most, then
// counts the link as taken.
TEST(CommitLock, HeldByAnotherProcessIsWaitedForAWhileOnly) {
  Workspace workspace;
  const std::string folder = workspace.dir.path().string();
  const test_support::RunResult run =
      test_support::RunProgram({"/usr/bin/flock", folder, test_support::GroomIoProgram().string(), "write", "in0", "out.abc"},
                               workspace.dir.path(), std::chrono::seconds(60));
  test_support::ExpectFailure(run, kExists);
  EXPECT_EQ(fs::read_symlink(workspace.dir / "out.abc"), "nowhere");
  EXPECT_EQ(TemporaryFilesIn(workspace.dir.path()), Names{});
}

// A termination signal while the run waits for the lock ends it, with the usual cleanup.
TEST(CommitLock, TerminationSignalEndsTheWait) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Workspace workspace;
    const test_support::FolderLock lock(workspace.dir.path());
    bool sent = false;
    // Stopped right after its first attempt at the lock, which finds it held.
    std::vector<std::string> options = StopAfter({"flock", 1});
    options.insert(options.end(), {"-e", "trace=flock"});
    const TracedRun run = RunTraced(options, workspace.Arguments(0), workspace.dir.path(), [&](const std::string& line, pid_t pid) {
      if (sent || !IsStopped(line)) return;
      test_support::Release(pid, signal_number);
      sent = true;
    });
    ASSERT_TRUE(sent);
    EXPECT_EQ(run.signal, signal_number) << run.exit_status << " " << run.err;
    EXPECT_EQ(fs::read_symlink(workspace.dir / "out.abc"), "nowhere");
    EXPECT_EQ(TemporaryFilesIn(workspace.dir.path()), Names{});
  }
}

}  // namespace
