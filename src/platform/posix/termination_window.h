#pragma once
// A wait inside a TerminationHold that a termination request must be able to end.

#include <signal.h>

namespace platform::posix {

// Lets termination requests through while it lives: one that arrives meanwhile removes the
// armed file and ends the process at once. Precondition: what the hold guards is in a state
// such a request may find (the armed file is still the temporary file).
class TerminationWindow {
 public:
  TerminationWindow() noexcept;
  ~TerminationWindow();
  TerminationWindow(const TerminationWindow&) = delete;
  TerminationWindow& operator=(const TerminationWindow&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace platform::posix
