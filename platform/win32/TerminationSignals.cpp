// On Windows the requests to stop come as console control events: Ctrl+C
// (reported as SIGINT), Ctrl+Break (SIGBREAK), and the console's closing,
// the user's logoff or the system's shutdown (SIGTERM). The system runs the
// handler on a thread of its own; the process then ends at once with the
// result, as _exit ends it on POSIX: TerminateProcess of itself. (_exit on
// Windows is ExitProcess, which runs every DLL's detach code and the C
// runtime's thread clean-up while the other threads, stopped wherever they
// were, may hold the locks those need: a group run stopped amid its workers
// hung there, or crashed in the threads library.)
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

[[noreturn]] void EndNow(int result) {
    // What the handler wrote to stderr (unbuffered) is with the system
    // already; stdout's buffer is dropped, as _exit drops it on POSIX.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
    _exit(result);  // not reached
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
        if (result != kCarryOn) EndNow(result);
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
