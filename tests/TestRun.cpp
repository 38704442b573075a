/*
 * Saves the program's arguments, runs the tests and picks the exit status.
 */
#include "TestRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> programArgs;
std::vector<char*> programArgv;

}  // namespace

int TestProgramArgc() { return static_cast<int>(programArgs.size()); }
char** TestProgramArgv() { return programArgv.data(); }

int RunTestsForCTest(int& argc, char** argv) {
    programArgs.assign(argv, argv + argc);
    // The pointers lead into the saved strings, so programArgs must stay unchanged afterwards.
    for (std::string& arg : programArgs) programArgv.push_back(arg.data());
    programArgv.push_back(nullptr);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    // Three skipped and none passed gives 77; one passed test among them gives 0.
    if (result == 0 && !run.ad_hoc_test_result().Failed() && run.skipped_test_count() > 0 &&
        run.successful_test_count() == 0) {
        return 77;
    }
    return result;
}
