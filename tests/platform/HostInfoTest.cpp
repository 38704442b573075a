// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/HostInfo.h"

#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

using namespace rendo::platform;
using rendo::test::EnvGuard;

namespace {

// The answer of an independent source: a command's first output line.
std::string FirstLineOf(const char* command) {
    std::string line;
    // A command that cannot be started gives an empty string, as does one that prints nothing; the
    // caller has to assert that the answer is not empty.
    if (FILE* p = ::popen(command, "r")) {
        char buffer[512] = {};
        if (std::fgets(buffer, sizeof buffer, p) != nullptr) line = buffer;
        ::pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

TEST(HostInfoTest, ComputerNameIsTheKernelsHostName) {
    std::string expected;
    // Read straight from the kernel, so the expected name does not depend on the code under test.
    std::getline(std::ifstream("/proc/sys/kernel/hostname"), expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ComputerName(), expected);
}

TEST(HostInfoTest, LoginNameIsTheAccountNotTheEnvironment) {
    const std::string expected = FirstLineOf("id -un");
    ASSERT_FALSE(expected.empty());
    // Both variables get a wrong name, so a LoginName that trusted either of them would fail the
    // comparison.
    EnvGuard env;
    env.Set("USER", "someone-else");
    env.Set("LOGNAME", "someone-else");
    EXPECT_EQ(LoginName(), expected);
}

}  // namespace
