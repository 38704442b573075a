// The main of every test program. A test run in which nothing failed and
// every test that ran was skipped ends with 77, which CTest reports as
// skipped. Matching "[  SKIPPED ]" in the output instead would also hide a
// suite whose set-up failed, since GoogleTest then skips its tests too.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && !run.ad_hoc_test_result().Failed() && run.skipped_test_count() > 0 &&
        run.successful_test_count() == 0) {
        return 77;
    }
    return result;
}
