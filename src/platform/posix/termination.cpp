#include "platform/termination.h"

#include "platform/posix/descriptor.h"
#include "platform/posix/termination_window.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <signal.h>
#include <vector>

namespace platform {
namespace {

// Every signal whose default action ends the process and that a handler may catch, apart
// from the faults a program raises itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS,
// SIGTRAP) and SIGPIPE and SIGXFSZ, which are ignored so the failed write reports them.
constexpr int kTerminationSignals[] = {
    SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The real-time signals end the process by default as well.
std::vector<int> AllTerminationSignals() {
  std::vector<int> signals(std::begin(kTerminationSignals), std::end(kTerminationSignals));
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) signals.push_back(signal_number);
#endif
  return signals;
}

// The armed file, read by the handler: a folder descriptor, a name prepared beforehand and
// the file's identity, so that the handler removes the name only while it is still that file
// and calls only fstatat and unlinkat, which are safe in a signal handler.
std::atomic<int> armed_folder{-1};
std::atomic<const char*> armed_name{nullptr};
std::atomic<std::uint64_t> armed_device{0};
std::atomic<std::uint64_t> armed_file{0};
// Set once the output is committed: the run then finishes by itself.
std::atomic<bool> committed{false};

extern "C" void RemoveArmedFileAndEnd(int signal_number) {
  if (committed.load()) return;
  const char* name = armed_name.load();
  if (name != nullptr) posix::UnlinkIfIdentity(armed_folder.load(), name, {armed_device.load(), armed_file.load()});
  // End as the signal would have ended the process: default action, delivered on return.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t termination_set;  // empty until InstallTerminationHandling: a hold then blocks nothing
// Each thread holds requests back in its own mask, so that holds on several threads at once
// do not restore each other's masks.
thread_local sigset_t saved_mask;

}  // namespace

void InstallTerminationHandling() {
  // A write to a closed pipe fails with EPIPE, and one beyond the file-size limit with EFBIG,
  // instead of killing the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  sigemptyset(&termination_set);
  for (const int signal_number : AllTerminationSignals()) {
    sigaddset(&termination_set, signal_number);
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = RemoveArmedFileAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

TerminationHold::TerminationHold() noexcept { ::pthread_sigmask(SIG_BLOCK, &termination_set, &saved_mask); }

TerminationHold::~TerminationHold() { ::pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr); }

void ArmRemovalOnTermination(const OutputFolder& folder, const std::filesystem::path& name,
                             const FileIdentity& identity) {
  armed_folder.store(static_cast<int>(folder.handle.Handle()));
  armed_device.store(identity.device);
  armed_file.store(identity.file);
  armed_name.store(name.c_str());
  committed.store(false);
}

void DisarmRemovalOnTermination() noexcept { armed_name.store(nullptr); }

void DisarmAsCommitted() noexcept {
  armed_name.store(nullptr);
  committed.store(true);
}

namespace posix {

TerminationWindow::TerminationWindow() noexcept { ::pthread_sigmask(SIG_UNBLOCK, &termination_set, &saved_); }

TerminationWindow::~TerminationWindow() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace posix

}  // namespace platform
