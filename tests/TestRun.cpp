#include "TestRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string> programArgs;
std::vector<char*> programArgv;

// The embedded engine's lock folder of this test program and the children
// it starts, under the tests' folder. A process killed while it held a
// mutex of the engine's shared memory (a test that kills a run does that
// at any moment) leaves the mutex held for good, and every later process
// using that lock folder waits for it forever; with the folder the
// system's /tmp/firebird that is every program on the machine. Nothing
// when FIREBIRD_LOCK is set already or no tests' folder is known.
// Not on Windows: there the engine under Wine refuses to map a lock file
// outside its own folder ("Wrong file for memory mapping").
std::filesystem::path OwnEngineLockFolder() {
#ifdef _WIN32
    return {};
#else
    if (std::getenv("FIREBIRD_LOCK") != nullptr) return {};
    const char* tmp = std::getenv("RENDO_TEST_TMP");
    if (tmp == nullptr || *tmp == '\0') return {};
    const std::filesystem::path folder =
        std::filesystem::path(tmp) / ("engine-lock-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || ::setenv("FIREBIRD_LOCK", folder.c_str(), 1) != 0) return {};
    return folder;
#endif
}

}  // namespace

int TestProgramArgc() { return static_cast<int>(programArgs.size()); }
char** TestProgramArgv() { return programArgv.data(); }

int RunTestsForCTest(int& argc, char** argv) {
    programArgs.assign(argv, argv + argc);
    for (std::string& arg : programArgs) programArgv.push_back(arg.data());
    programArgv.push_back(nullptr);
    testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path lockFolder = OwnEngineLockFolder();
    const int result = RUN_ALL_TESTS();
    if (!lockFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(lockFolder, ec);
    }
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && !run.ad_hoc_test_result().Failed() && run.skipped_test_count() > 0 &&
        run.successful_test_count() == 0) {
        return 77;
    }
    return result;
}
