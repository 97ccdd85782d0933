#include "platform/termination.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The armed file, read by the handler: a folder descriptor and a name prepared beforehand,
// so that the handler only calls unlinkat, which is safe in a signal handler.
std::atomic<int> armed_folder{-1};
std::atomic<const char*> armed_name{nullptr};

extern "C" void RemoveArmedFileAndEnd(int signal_number) {
  const char* name = armed_name.load();
  if (name != nullptr) ::unlinkat(armed_folder.load(), name, 0);
  // End as the signal would have ended the process: default action, delivered on return.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kTerminationSignals) sigaddset(&set, signal_number);
  return set;
}

// Each thread holds requests back in its own mask, so that holds on several threads at once
// do not restore each other's masks.
thread_local sigset_t saved_mask;

}  // namespace

void InstallTerminationHandling() {
  // A write to a closed pipe fails with EPIPE instead of killing the process.
  ::signal(SIGPIPE, SIG_IGN);
  for (const int signal_number : kTerminationSignals) {
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction action {};
    action.sa_handler = RemoveArmedFileAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

TerminationHold::TerminationHold() noexcept {
  const sigset_t set = TerminationSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_mask);
}

TerminationHold::~TerminationHold() { ::pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr); }

void ArmRemovalOnTermination(const OutputFolder& folder, const std::filesystem::path& name) {
  armed_folder.store(static_cast<int>(folder.handle.Handle()));
  armed_name.store(name.c_str());
}

void DisarmRemovalOnTermination() noexcept { armed_name.store(nullptr); }

}  // namespace platform
