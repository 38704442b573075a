// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has console events)
// The watch of the termination signals: a signal before the watch exists
// and one after it has ended leave the process's exit status to the program.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace rendo::platform {
namespace {

// The exit status of a child running `body`, or 128 + the signal that
// ended it.
int InChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(TerminationWatch, ASignalAfterTheWatchEndedLeavesTheStatusToTheProgram) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(InChild([signal] {
                      {
                          const TTerminationWatch watch([](int) { return kCarryOn; });
                      }
                      ::kill(::getpid(), signal);
                      return 0;
                  }),
                  0);
    }
}

TEST(TerminationWatch, ASignalBeforeTheWatchIsHeldForIt) {
    EXPECT_EQ(InChild([] {
                  BlockTerminationSignals();
                  ::kill(::getpid(), SIGTERM);
                  const TTerminationWatch watch([](int signal) { return signal == SIGTERM ? 2 : 3; });
                  ::sleep(5);  // the watch ends the process with 2 before
                  return 4;
              }),
              2);
}

}  // namespace
}  // namespace rendo::platform
