#include "platform/termination.h"

#include "platform/windows/win32.h"

#include <cwchar>

namespace platform {
namespace {

// The console control handler runs on a thread of its own. A hold is this lock, which the
// handler takes too, so it never sees a file half created or half armed.
SRWLOCK hold_lock = SRWLOCK_INIT;

// The armed file's full path, prepared when it is armed. Static storage without a destructor,
// so the handler can still read it while the process exits.
constexpr std::size_t kLongestPath = 32768;
wchar_t armed_path[kLongestPath];
FileIdentity armed_identity;
bool armed = false;
// Set once the output is committed: the run then finishes by itself.
bool committed = false;

BOOL WINAPI RemoveArmedFileAndEnd(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  ::AcquireSRWLockExclusive(&hold_lock);
  if (committed) {
    ::ReleaseSRWLockExclusive(&hold_lock);
    // The process is ended as soon as the handler of a closing console returns (or the system's
    // grace period runs out): this thread waits instead, while the run finishes and exits.
    if (event == CTRL_CLOSE_EVENT) ::Sleep(INFINITE);
    return TRUE;
  }
  // The file may still be open for writing; it was opened with delete sharing, so it goes
  // when the process's handles are closed.
  if (armed) windows::RemoveIfSameFile(armed_path, armed_identity);
  // The status the default handling gives a process ended by the console.
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace

void InstallTerminationHandling() {
  // A process started with Ctrl-C ignored is not called for it, so that stays ignored.
  ::SetConsoleCtrlHandler(RemoveArmedFileAndEnd, TRUE);
}

TerminationHold::TerminationHold() noexcept { ::AcquireSRWLockExclusive(&hold_lock); }

TerminationHold::~TerminationHold() { ::ReleaseSRWLockExclusive(&hold_lock); }

void ArmRemovalOnTermination(const OutputFolder& folder, const std::filesystem::path& name,
                             const FileIdentity& identity) {
  const std::wstring path = windows::SystemPath(folder.path / name);
  if (path.size() >= kLongestPath) return;  // longer than any path Windows accepts
  std::wmemcpy(armed_path, path.c_str(), path.size() + 1);
  armed_identity = identity;
  armed = true;
  committed = false;
}

void DisarmRemovalOnTermination() noexcept { armed = false; }

void DisarmAsCommitted() noexcept {
  armed = false;
  committed = true;
}

}  // namespace platform
