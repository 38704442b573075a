#pragma once
// The wizard's end on a termination signal (a logout, a shutdown, kill;
// platform/TerminationSignals.h), as rendo-export ends: the dataset this
// process set "in use" back to normal, the caller told the result 2
// (failed), the reason on stderr, the process ended with 2. No window is
// asked: the signal arrives on the watch's thread, and the session the
// windows were on may already be gone. A file being put in place is whole
// or untouched (the writer holds the termination hold around the rename).

#include <cstdint>
#include <functional>

namespace rendo::ui {

// Runs on the watch's thread; `tellCaller` sends the caller the result
// (nothing without a caller). Gives the exit status. Never throws.
int EndWizardOnSignal(int signal, const std::function<void(std::int32_t)>& tellCaller) noexcept;

}  // namespace rendo::ui
