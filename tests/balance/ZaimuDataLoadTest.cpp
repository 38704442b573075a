// ctest-labels: unit
#include <gtest/gtest.h>

#include <stdexcept>

#include "BalanceFixture.h"

namespace rendo::balance {
namespace {

using test::Item;
using test::Y;

// The arguments and the result count from 0, while a and e count from 1, hence the + 1 in the
// checks. An end equal to last maps to 16, so start 2, end 9, last 9 gives 3 to 16. In the rows
// with an end before last the result is 1 to 8 whatever the start. kaisino moves the start: 3 with
// kaisino 4 becomes period 1.
TEST(ZaimuDataLoad, ChosenPeriodMapsToTheComputedRange) {
    struct Case {
        const char* what;
        int start, end, last, kaisino;
        int a, e;
    };
    const Case cases[] = {
        {"year end from the 4th cell", 3, 15, 15, 1, 4, 16},   {"books begun in the 4th month", 3, 15, 15, 4, 1, 16},
        {"an end before the year end", 5, 10, 15, 1, 1, 8},    {"first half", 0, 7, 15, 1, 1, 8},
        {"short year to its closing cell", 2, 9, 9, 1, 3, 16}, {"short year before its closing cell", 2, 8, 9, 1, 1, 8},
    };
    for (const Case& c : cases) {
        const TPeriodRange r = MapPeriodRange(c.start, c.end, c.last, c.kaisino);
        EXPECT_EQ(r.StartNo + 1, c.a) << c.what;
        EXPECT_EQ(r.EndNo + 1, c.e) << c.what;
    }
    // Numbers beyond either end of the year throw instead of being clamped.
    EXPECT_THROW(MapPeriodRange(0, 16, 15, 1), std::invalid_argument);
    EXPECT_THROW(MapPeriodRange(-1, 15, 15, 1), std::invalid_argument);
}

class ZaimuDataLoadTest : public ::testing::Test {
protected:
    // The account constants are shared state that outlives a test object, so the general layout is
    // put back even after a test that chose the medical one.
    void TearDown() override { SetupAccountConstants(false); }
};

TEST_F(ZaimuDataLoadTest, LoadsAndComputesTheMappedRange) {
    test::TMemorySource source;
    source.General.TotalNames = test::GeneralTotals();
    TKessanRow cash = Item("1110", 1, 1, 1000);
    // The range starts at period 4, so this 200 in period 1 is brought forward: 1000 + 200 = 1200.
    // The 30 of period 5 falls inside the range and closes the row at 1230.
    cash.KAR[0] = Y(200);
    cash.KAR[4] = Y(30);  // period 5
    source.General.Items = {cash};
    TZaimuDataLoad load;
    load.StartNo = 3;
    load.EndNo = 15;
    load.TaxMode = 1;
    load.LoadZaimuData(source);
    EXPECT_EQ(load.StartNo, 3);
    EXPECT_EQ(load.EndNo, 15);
    EXPECT_EQ(load.RangeKind, kRangeExplicit);
    EXPECT_EQ(load.AccountCount, kGeneralAccountCount);
    EXPECT_EQ(load.Balances.size(), static_cast<std::size_t>(kGeneralAccountCount));
    EXPECT_EQ(source.TaxModeRead, 1);
    EXPECT_EQ(load.Balances[FirstDetailRow].BroughtForward, Y(1200));
    EXPECT_EQ(load.Balances[FirstDetailRow].DebitTotal, Y(30));
    EXPECT_EQ(load.Balances[11].ClosingBalance, Y(1230));
    EXPECT_TRUE(source.Names.Finished);

    // Loading again starts from fresh rows.
    load.StartNo = 0;
    load.EndNo = 2;
    load.LoadZaimuData(source);
    // EndNo is also an output. The chosen end 2 lies before the year end, so the first half is
    // computed and 7 is written back. As the range now starts at period 1, the 200 no longer
    // counts as brought forward.
    EXPECT_EQ(load.EndNo, 7);
    EXPECT_EQ(load.Balances[FirstDetailRow].BroughtForward, Y(1000));
    EXPECT_EQ(load.Balances[FirstDetailRow].MergeCount, 0);
    // A count kept from the first load would make this more than 1.
    EXPECT_EQ(load.Balances[1].MergeCount, 1);
}

TEST_F(ZaimuDataLoadTest, MedicalDatasetsUseTheMedicalLayout) {
    // The constants must match the source's MedicalMode before the load, otherwise it throws, as
    // the next test shows.
    SetupAccountConstants(true);
    test::TMemorySource source;
    source.Info.DATATYPE = 3;
    source.Info.MedicalMode = true;
    source.Info.KISHU = db::TDate(2024, 4, 1);
    source.Info.KIMATU = db::TDate(2025, 3, 31);
    source.Medical.TotalNames = {test::Total(2, "1180", "現金預金")};
    source.Medical.Items = {test::MbItem("1110", 1, 1, 800)};
    TZaimuDataLoad load;
    load.EndNo = 15;
    load.JigyouMask = 16;
    load.LoadZaimuData(source);
    EXPECT_EQ(load.AccountCount, kMedicalAccountCount);
    EXPECT_EQ(load.Balances[MbFirstDetailRow].ClosingBalance, Y(800));
    EXPECT_EQ(load.Balances[11].ClosingBalance, Y(800));
}

TEST_F(ZaimuDataLoadTest, ConstantsOfTheOtherLayoutAreRefused) {
    test::TMemorySource source;
    source.Info.MedicalMode = true;
    TZaimuDataLoad load;
    load.EndNo = 15;
    EXPECT_THROW(load.LoadZaimuData(source), std::logic_error);
}

TEST_F(ZaimuDataLoadTest, AGrownTableIsCountedInAccountCount) {
    test::TMemorySource source;
    // The second argument repeats after 90 items, yet each item keeps a row of its own: the count
    // grows by the full 455, and the amounts of 1 add up to 455 in row 1.
    for (int i = 0; i < 455; ++i) source.General.Items.push_back(Item("1110", i % 90, 1, 1));
    TZaimuDataLoad load;
    load.EndNo = 15;
    load.LoadZaimuData(source);
    EXPECT_EQ(load.AccountCount, FirstDetailRow + 455);
    EXPECT_EQ(load.SortList.size(), load.Balances.size());
    EXPECT_EQ(load.Balances[1].ClosingBalance, Y(455));
}

}  // namespace
}  // namespace rendo::balance
