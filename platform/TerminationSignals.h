#pragma once
// An orderly end on the signals that ask a program to stop: SIGTERM (kill,
// shutdown), SIGHUP (the terminal or the session went away) and SIGINT
// (Ctrl+C). Without it such a signal ends the process wherever it is, and
// what it had marked (a dataset in use) stays marked.

#include <functional>
#include <thread>

namespace rendo::platform {

// What `onSignal` returns when the program is past the point where stopping
// would help (its result is already in place) and should end on its own.
inline constexpr int kCarryOn = -1;

// Held while a file is put in place (ReplaceFile holds it around the rename):
// a signal's handler waits until the file is in place or not yet begun, so it
// can tell which. The handler's own thread may take it again (the handler
// writes files too).
class TTerminationHold {
public:
    TTerminationHold();
    ~TTerminationHold();
    TTerminationHold(const TTerminationHold&) = delete;
    TTerminationHold& operator=(const TTerminationHold&) = delete;
};

// Blocks the three signals in the calling thread (and every thread it
// starts later), so that one arriving before a TTerminationWatch exists is
// held for the watch instead of ending the process. For the first thing a
// program does. Never throws.
void BlockTerminationSignals() noexcept;

class TTerminationWatch {
public:
    // Blocks the three signals in the calling thread and starts a thread
    // that waits for them. Create it before any other thread starts, so
    // that every later thread inherits the blocked signals. On a signal
    // `onSignal(signal number)` runs on the watch's thread, holding the
    // termination hold below, and the process then ends with _exit(its
    // result): no destructors and no exit handlers of the interrupted
    // program run (an exception from `onSignal` ends it with 128 + the
    // signal number). When it returns kCarryOn the program goes on and the
    // watch waits for the next signal. Throws EPlatformError when the
    // signals cannot be watched.
    explicit TTerminationWatch(std::function<int(int)> onSignal);
    // Stops watching. The signals stay blocked: one that arrives from now on
    // is held until the process ends and does not change its exit status
    // (a program at its end, its files in place, ends with its own status).
    // Never throws.
    ~TTerminationWatch();
    TTerminationWatch(const TTerminationWatch&) = delete;
    TTerminationWatch& operator=(const TTerminationWatch&) = delete;

private:
    int signalFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
};

}  // namespace rendo::platform
