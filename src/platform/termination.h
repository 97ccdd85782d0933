#pragma once
// The process's response to termination requests (on POSIX every signal that ends a process by
// default and can be caught, apart from the faults a program raises itself; on Windows Ctrl-C,
// Ctrl-Break and closing the console): the temporary output file, if one is armed and still
// that file, is removed, then the process ends as the request would have ended it; once the
// output is committed, requests no longer end the process, which finishes the run. Also makes
// writes to a closed standard stream, or beyond the file-size limit, fail instead of killing
// the process.

#include "platform/output_folder.h"

#include <filesystem>

namespace platform {

// Installs the handlers; requests the process was started to ignore stay ignored.
void InstallTerminationHandling();

// Holds termination requests back while it lives, so that creating or committing a temporary
// file and arming or disarming its removal happen as one step. Requests that arrive meanwhile
// are acted on when it ends. Holds do not nest.
class TerminationHold {
 public:
  TerminationHold() noexcept;
  ~TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;
};

// From now on a termination request removes `name` in `folder` if it is still the file
// `identity`. One file is armed at a time.
// Precondition: a TerminationHold lives; `folder` and `name` stay unchanged and alive until
// DisarmRemovalOnTermination.
void ArmRemovalOnTermination(const OutputFolder& folder, const std::filesystem::path& name,
                             const FileIdentity& identity);

// Precondition: a TerminationHold lives.
void DisarmRemovalOnTermination() noexcept;

// The armed file is the output at its destination now: it is disarmed, and from now on a
// termination request no longer ends the process, so a committed run finishes (flushes its
// folder, reports and exits) instead of ending with its output in place and no verdict. Arming
// the next file ends this.
// Precondition: a TerminationHold lives.
void DisarmAsCommitted() noexcept;

}  // namespace platform
