/*
 * Takes termination signals out of asynchronous handlers and delivers them to an ordinary thread,
 * where the callback may lock and allocate. The constructor blocks the signals, opens one
 * descriptor for them and one for stopping, and starts a thread that polls both. That thread runs
 * the callback under the same process-wide lock that TTerminationHold takes, so a signal waits
 * until the current hold ends.
 */
#include "platform/TerminationSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/PlatformError.h"

namespace rendo::platform {
namespace {

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

// Recursive, so that a callback already running under the lock can itself call code that takes a
// hold.
std::recursive_mutex& Hold() {
    static std::recursive_mutex hold;
    return hold;
}

}  // namespace

TTerminationHold::TTerminationHold() { Hold().lock(); }
TTerminationHold::~TTerminationHold() { Hold().unlock(); }

TTerminationWatch::TTerminationWatch(std::function<int(int)> onSignal) {
    const sigset_t set = WatchedSignals();
    // Threads inherit the mask of their creator, so this must run before other threads start; one
    // started earlier with the signals unblocked could still be killed by them.
    if (const int err = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); err != 0)
        throw EPlatformError(std::string("cannot block the termination signals: ") + std::strerror(err));
    signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || stopFd_ < 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        if (signalFd_ >= 0) ::close(signalFd_);
        if (stopFd_ >= 0) ::close(stopFd_);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw EPlatformError(std::string("cannot watch the termination signals: ") + std::strerror(err));
    }
    thread_ = std::thread([this, onSignal = std::move(onSignal)] {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Checked before the signal descriptor: when both are ready, stopping wins and the
            // callback is not run.
            if (fds[1].revents != 0) return;
            signalfd_siginfo info{};
            if (::read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
            const int signo = static_cast<int>(info.ssi_signo);
            // SIGTERM is 15, giving 143 if the callback throws.
            int status = 128 + signo;  // as the shell reports a death by signal
            {
                const TTerminationHold hold;
                try {
                    status = onSignal(signo);
                } catch (...) {
                    // Ends all the same; the status says how.
                }
                // Exits with the lock still held, so no other thread can begin a held section in
                // between.
                if (status != kCarryOn) ::_exit(status);
            }
        }
    });
}

TTerminationWatch::~TTerminationWatch() {
    const std::uint64_t one = 1;
    (void)!::write(stopFd_, &one, sizeof one);
    // Waits for a running callback, and must precede the closes because the thread still uses both
    // descriptors.
    if (thread_.joinable()) thread_.join();
    ::close(signalFd_);
    ::close(stopFd_);
    // The signals stay blocked: one that comes now is held until the
    // process ends, which it does with the status the program gives.
}

void BlockTerminationSignals() noexcept {
    const sigset_t set = WatchedSignals();
    (void)::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace rendo::platform
