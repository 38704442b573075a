// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
// Whether the process a dataset's state names still runs.
#include "platform/ProcessIdentity.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rendo::platform {
namespace {

TEST(ProcessIdentityTest, RunningOnlyForTheVeryProcessOnThisComputer) {
    const TProcessIdentity me = CurrentProcess();
    ASSERT_FALSE(me.Host.empty());
    ASSERT_FALSE(me.Started.empty());
    const auto slash = me.Started.find('/');
    ASSERT_NE(slash, std::string::npos) << me.Started;

    // A child that has ended and been reaped: nobody has its number now
    // (numbers are not handed out again this quickly).
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);

    struct Case {
        const char* name;
        TProcessIdentity process;
        TProcessState expected;
    };
    const Case cases[] = {
        {"this process", me, TProcessState::Running},
        {"same number, started later", {me.Host, me.Pid, me.Started + "0"}, TProcessState::Gone},
        {"same number, an earlier boot",
         {me.Host, me.Pid, "another-boot" + me.Started.substr(slash)},
         TProcessState::Gone},
        {"ended process", {me.Host, child, me.Started}, TProcessState::Gone},
        {"another computer", {me.Host + "-elsewhere", me.Pid, me.Started}, TProcessState::Unknown},
        {"start not recorded", {me.Host, me.Pid, ""}, TProcessState::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessState(c.process), c.expected) << c.name;
}

}  // namespace
}  // namespace rendo::platform
