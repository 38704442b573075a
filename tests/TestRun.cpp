#include "TestRun.h"

#include <gtest/gtest.h>

int RunTestsForCTest(int& argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && !run.ad_hoc_test_result().Failed() && run.skipped_test_count() > 0 &&
        run.successful_test_count() == 0) {
        return 77;
    }
    return result;
}
