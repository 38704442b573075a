// On Windows the requests to stop come as console control events: Ctrl+C
// (reported as SIGINT), Ctrl+Break (SIGBREAK), and the console's closing,
// the user's logoff or the system's shutdown (SIGTERM). The system runs the
// handler on a thread of its own; the process then ends with _exit(result)
// as on POSIX.
#include "platform/TerminationSignals.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

#include "platform/PlatformError.h"

namespace rendo::platform {
namespace {

std::recursive_mutex& Hold() {
    static std::recursive_mutex hold;
    return hold;
}

std::function<int(int)>& Handler() {
    static std::function<int(int)> handler;
    return handler;
}

int SignalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT: return SIGINT;
        case CTRL_BREAK_EVENT: return SIGBREAK;
        default: return SIGTERM;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = SignalOf(event);
    int result = 128 + signal;
    {
        const std::lock_guard<std::recursive_mutex> held(Hold());
        try {
            result = Handler()(signal);
        } catch (...) {
            result = 128 + signal;
        }
        if (result != kCarryOn) _exit(result);
    }
    return TRUE;
}

}  // namespace

TTerminationHold::TTerminationHold() { Hold().lock(); }
TTerminationHold::~TTerminationHold() { Hold().unlock(); }

// A console event before the watch exists ends the process as the system
// does; there is nothing to block.
void BlockTerminationSignals() noexcept {}

TTerminationWatch::TTerminationWatch(std::function<int(int)> onSignal) {
    Handler() = std::move(onSignal);
    if (!::SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) {
        throw EPlatformError("console control handler cannot be installed");
    }
}

TTerminationWatch::~TTerminationWatch() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    const std::lock_guard<std::recursive_mutex> held(Hold());
    Handler() = nullptr;
}

}  // namespace rendo::platform
