// ctest-labels: unit
#include <gtest/gtest.h>

#include "balance/AccountConstants.h"

#include <string>
#include <thread>
#include <vector>

namespace rendo::balance {
namespace {

class AccountConstantsTest : public ::testing::Test {
protected:
    // The layout set by SetupAccountConstants outlives a test, so the general one is put back for
    // whatever runs next in the process.
    void TearDown() override { SetupAccountConstants(false); }
};

TEST_F(AccountConstantsTest, MedicalLayoutOnlyForMedicalCorporationCodeTypeOne) {
    struct Case {
        int dataType, codeType;
        bool medical;
    };
    // Both values must match: 3 with 1 is medical, while changing either one, as in 3/2 or 1/1,
    // gives the general layout.
    for (const Case c : {Case{3, 1, true}, Case{3, 2, false}, Case{1, 1, false}, Case{2, 1, false}}) {
        EXPECT_EQ(IsMedicalLayout(c.dataType, c.codeType), c.medical) << c.dataType << "/" << c.codeType;
    }
}

TEST_F(AccountConstantsTest, RowCountAndSummaryRowsFollowTheLayout) {
    SetupAccountConstants(true);
    EXPECT_EQ(GetAccountCount(), 700);
    // The value is the row in the layout now set, whatever number the name carries: SumRow15 is 14
    // here and 15 in the general layout. A row without a place reads 0, as SumRow45 does here and
    // SumRowM19 does there.
    EXPECT_EQ(AccountConstants().SumRow15, 14);
    EXPECT_EQ(AccountConstants().SumRow14, 0);
    EXPECT_EQ(AccountConstants().SumRowM19, 19);
    EXPECT_EQ(AccountConstants().SumRow45, 0);
    EXPECT_EQ(AccountConstants().SumRow28, 32);

    // A general dataset read after a medical one gets every constant back.
    SetupAccountConstants(false);
    EXPECT_EQ(GetAccountCount(), 500);
    EXPECT_EQ(AccountConstants().SumRow15, 15);
    EXPECT_EQ(AccountConstants().SumRowM19, 0);
    EXPECT_EQ(AccountConstants().SumRow45, 45);
    EXPECT_EQ(AccountConstants().KGRP_PLTop, "4100");
    EXPECT_EQ(AccountConstants().KGRP_5688, "5688");
}

// Each worker of a group run has the layout of its own dataset in force, and
// it ends with the worker (on Windows the storage of a thread's own object is
// freed before a destructor of it could run: nothing of it may need one).
TEST_F(AccountConstantsTest, EachThreadHasItsOwnLayoutEndingWithIt) {
    SetupAccountConstants(true);
    for (int round = 0; round < 100; ++round) {
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([w] {
                EXPECT_EQ(GetAccountCount(), 500);
                SetupAccountConstants(w % 2 == 1);
                EXPECT_EQ(GetAccountCount(), w % 2 == 1 ? 700 : 500);
                EXPECT_EQ(AccountConstants().KGRP_PLTop, "4100");
                std::vector<std::string> churn(32, std::string(200, 'x'));
            });
        }
        for (std::thread& t : workers) t.join();
        std::vector<std::string> churn(64, std::string(100, 'y'));
    }
    EXPECT_EQ(GetAccountCount(), 700);
    EXPECT_EQ(AccountConstants().SumRow15, 14);
}

}  // namespace
}  // namespace rendo::balance
