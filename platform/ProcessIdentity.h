#pragma once
// Who a process is, in a form that can be written down and checked later:
// the computer, the process number and when the process started. The
// start (the boot's id and the start time in clock ticks) tells a process
// that still runs from a later one that was given the same number, also
// after the computer was switched off and on again.

#include <cstdint>
#include <string>

namespace rendo::platform {

struct TProcessIdentity {
    std::string Host;  // the computer name (gethostname)
    std::int64_t Pid = 0;
    std::string Started;  // "<boot id>/<start ticks>"; empty when unknown
};

// The calling process. Never throws apart from std::bad_alloc.
TProcessIdentity CurrentProcess();

enum class TProcessState {
    Running,  // this computer, that very process still runs
    Gone,     // this computer, and that process no longer runs
    Unknown,  // another computer, or nothing can be told
};

// Never throws apart from std::bad_alloc.
TProcessState ProcessState(const TProcessIdentity& process);

}  // namespace rendo::platform
