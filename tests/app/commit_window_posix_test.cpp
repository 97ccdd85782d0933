// The commit among concurrent runs and under every way a run can end: runs writing to one
// destination that is a dangling link, each held at a step of its commit by an injected delay
// and killed there or not; termination signals; limits on file size and memory; failing
// folder flushes; folders that may be written but not read; long error lines and long paths.

#include "app/error_line.h"
#include "app/test_support.h"
#include "app/traced_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ErrorLine;
using test_support::IsDelayed;
using test_support::ListDirectory;
using test_support::ReadFile;
using test_support::RunTraced;
using test_support::TempDir;
using test_support::TemporaryFilesIn;
using test_support::TracedRun;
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

struct CallSite {
  std::string name;
  int occurrence = 0;
};

std::string Describe(const CallSite& site) { return site.name + " #" + std::to_string(site.occurrence); }

const char* kCommitCalls = "trace=renameat2,flock,newfstatat,unlinkat,fsync";

// The calls of a lone run's commit onto the dangling link, from its first rename on; `exchange`
// receives the rename that exchanges the two names.
std::vector<CallSite> CommitSites(CallSite* exchange = nullptr) {
  Workspace probe;
  const TracedRun run = RunTraced({"-e", kCommitCalls}, probe.Arguments(0), probe.dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::map<std::string, int> seen;
  std::vector<CallSite> sites;
  for (const std::string& line : run.trace) {
    const std::size_t name_start = line.find_first_not_of("0123456789 ");
    const std::size_t name_end = line.find('(');
    if (name_end == std::string::npos) continue;
    const std::string name = line.substr(name_start, name_end - name_start);
    const int occurrence = ++seen[name];
    if (exchange != nullptr && line.find("RENAME_EXCHANGE") != std::string::npos && exchange->occurrence == 0) {
      *exchange = {name, occurrence};
    }
    if (sites.empty() && name != "renameat2") continue;
    sites.push_back({name, occurrence});
  }
  return sites;
}

// One run of an interleaving: its input, where it is held, and the signal it gets there.
struct Step {
  int input = 0;
  std::optional<CallSite> hold;
  int fate = 0;  // 0: none, the run goes on when the delay ends
  std::optional<CallSite> fate_site;  // where the fate comes, when later than the hold (another call)
};

struct Outcome {
  Step step;
  TracedRun run;
};

// Starts steps[index]; while it is held, the next step runs (and is held in turn), then this
// one gets its fate. A deeper run is held longer, so that everything started in its window
// (waiting for a lock the outer run holds included) is over when it goes on.
void Launch(const std::vector<Step>& steps, std::size_t index, const Workspace& workspace,
            std::vector<Outcome>& outcomes) {
  const Step& step = steps[index];
  std::vector<std::string> options{"-e", "trace=none"};
  if (step.hold) {
    const std::string delay = std::to_string(500000 * (index + 1));
    options = {"-e", kCommitCalls};
    for (const std::optional<CallSite>& site : {step.hold, step.fate_site}) {
      if (!site) continue;
      options.insert(options.end(), {"-e", "inject=" + site->name + ":delay_exit=" + delay +
                                               ":when=" + std::to_string(site->occurrence)});
    }
  }
  bool acted = false;
  bool fated = false;
  TracedRun run = RunTraced(options, workspace.Arguments(step.input), workspace.dir.path(),
                            [&](const std::string& line, pid_t pid) {
                              if (!IsDelayed(line)) return;
                              if (!acted) {
                                acted = true;
                                if (index + 1 < steps.size()) Launch(steps, index + 1, workspace, outcomes);
                                if (step.fate_site) return;
                              }
                              if (step.fate != 0 && !fated) ::kill(pid, step.fate);
                              fated = true;
                            });
  // The first run always reaches its step; a later one may end before it (the destination was
  // already taken), and then the runs after it go next. A run that ends before its fate's step
  // had no fate.
  if (index == 0) {
    EXPECT_TRUE(acted) << "never held at " << Describe(*step.hold);
  }
  if (!acted && index + 1 < steps.size()) Launch(steps, index + 1, workspace, outcomes);
  Step happened = step;
  if (!fated) happened.fate = 0;
  outcomes.push_back({happened, std::move(run)});
}

// What every interleaving must give: a run that printed OK finds its file at the destination
// and nowhere else; every other run that ended by itself reports the taken destination; no
// file of any run is removed or moved under another name, and only a run killed by SIGKILL
// may leave a temporary name (its own file, or the link it replaced).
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

void RunInterleaving(const std::vector<Step>& steps) {
  Workspace workspace;
  std::vector<Outcome> outcomes;
  Launch(steps, 0, workspace, outcomes);
  ExpectSound(workspace, outcomes);
}

std::string FateName(int fate) { return fate == 0 ? "goes on" : strsignal(fate); }

// Two runs: the first held at each step of its commit and then killed or not, there or (held
// before it takes the folder's lock, so the second can run in that window) right after it
// exchanged the names; the second runs whole meanwhile.
TEST(CommitInterleaving, TwoRuns) {
  References();
  CallSite exchange;
  const std::vector<CallSite> sites = CommitSites(&exchange);
  ASSERT_NE(exchange.occurrence, 0);
  bool unlocked = true;
  for (const CallSite& site : sites) {
    for (const int fate : {0, SIGKILL, SIGTERM}) {
      SCOPED_TRACE("first held after " + Describe(site) + ", " + FateName(fate));
      RunInterleaving({{0, site, fate, std::nullopt}, {1, std::nullopt, 0, std::nullopt}});
    }
    unlocked = unlocked && site.name != "flock" && !(site.name == exchange.name && site.occurrence == exchange.occurrence);
    if (!unlocked || site.name == exchange.name) continue;
    SCOPED_TRACE("first held after " + Describe(site) + ", killed after the exchange");
    RunInterleaving({{0, site, SIGKILL, exchange}, {1, std::nullopt, 0, std::nullopt}});
  }
}

// Three runs: the first held at each step of its commit while it holds the folder's lock,
// killed or not; meanwhile the second is held before or inside its own commit and ends by a
// signal there; the third runs whole in the second one's window.
TEST(CommitInterleaving, ThreeRuns) {
  References();
  std::vector<CallSite> sites = CommitSites();
  const auto is_lock = [](const CallSite& site) { return site.name == "flock"; };
  sites.erase(sites.begin(), std::find_if(sites.begin(), sites.end(), is_lock));
  ASSERT_GE(sites.size(), 4u) << "the commit takes no lock";
  sites.erase(std::find_if(sites.begin() + 1, sites.end(), is_lock), sites.end());
  for (const CallSite& site : sites) {
    for (const int first_fate : {0, SIGKILL}) {
      for (const auto& [second_site, second_fate] :
           {std::pair{CallSite{"renameat2", 1}, SIGTERM}, std::pair{CallSite{"flock", 1}, SIGKILL}}) {
        SCOPED_TRACE("first held after " + Describe(site) + ", " + FateName(first_fate) + "; second held after " +
                     Describe(second_site) + ", " + FateName(second_fate));
        RunInterleaving({{0, site, first_fate, std::nullopt},
                         {1, second_site, second_fate, std::nullopt},
                         {2, std::nullopt, 0, std::nullopt}});
      }
    }
  }
}

}  // namespace
