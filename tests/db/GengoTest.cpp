// ctest-labels: unit
#include "db/Gengo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rendo::db {
namespace {

// Converts Gregorian dates into Japanese era dates and compares each part of the result. A Case
// holds the date that goes in and the era name, sign and year expected back; ExpectWareki does the
// comparing. The era table is shared by the whole process and one test replaces it, so the fixture
// restores the built-in one before and after each test.
struct Case {
    int y;
    unsigned m, d;
    const char* name;
    const char* sign;
    int year;
};

// Month and day pass through the conversion unchanged, so the input's own values are expected
// back.
void ExpectWareki(const TWarekiRec& w, const Case& c) {
    EXPECT_EQ(w.name, c.name);
    EXPECT_EQ(w.sign, c.sign);
    EXPECT_EQ(w.year, c.year);
    EXPECT_EQ(w.month, static_cast<int>(c.m));
    EXPECT_EQ(w.day, static_cast<int>(c.d));
}

class GengoTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultGengo(); }
    void TearDown() override { SetDefaultGengo(); }
};

TEST_F(GengoTest, BuiltInErasChangeOnTheirFirstDay) {
    // Pairs of neighbouring days around each change of era. The year is counted from the era's
    // first year as one: 2019/4/30 gives 2019 - 1989 + 1 = 31.
    const Case cases[] = {
        {2019, 5, 1, "令和", "R", 1},    {2019, 4, 30, "平成", "H", 31}, {2024, 3, 31, "令和", "R", 6},
        {1989, 1, 8, "平成", "H", 1},    {1989, 1, 7, "昭和", "S", 64},  {1926, 12, 25, "昭和", "S", 1},
        {1926, 12, 24, "大正", "T", 15}, {1912, 7, 30, "大正", "T", 1},  {1912, 7, 29, "明治", "M", 45},
        {1900, 1, 1, "明治", "M", 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.m) + "/" + std::to_string(c.d));
        ExpectWareki(ToWareki(TDate(c.y, c.m, c.d)), c);
    }
}

TEST_F(GengoTest, DateZeroAndBeforeHaveNoEra) {
    // A default TDate is 1899/12/30. Up to that day the name and sign stay empty and the Gregorian
    // year is returned.
    ExpectWareki(ToWareki(TDate()), {1899, 12, 30, "", "", 1899});
    ExpectWareki(ToWareki(TDate(1899, 12, 29)), {1899, 12, 29, "", "", 1899});
    // The first day after date 0 is an era date again.
    ExpectWareki(ToWareki(TDate(1899, 12, 31)), {1899, 12, 31, "明治", "M", 32});
}

TEST_F(GengoTest, AnEmptyTableGivesTheGregorianYear) {
    const std::vector<TGengoRec> none;
    ExpectWareki(ToWareki(TDate(2019, 5, 1), none), {2019, 5, 1, "", "", 2019});
}

// Without an era after 平成, 2020 gives 2020 - 1989 + 1 = 32. The count has no lower limit: 1920 in
// 昭和 gives 1920 - 1926 + 1 = -5.
TEST_F(GengoTest, TheLoadedTableReplacesTheBuiltInOne) {
    // An installation whose table still ends at 平成 keeps counting 平成 years.
    GengoTable() = {
        {"平成", "H", TDate(1989, 1, 8), 1989},
        {"昭和", "S", TDate(1926, 12, 25), 1926},
    };
    ExpectWareki(ToWareki(TDate(2020, 4, 1)), {2020, 4, 1, "平成", "H", 32});
    // Before its oldest era the walk ends on that era with a year below one.
    ExpectWareki(ToWareki(TDate(1920, 1, 1)), {1920, 1, 1, "昭和", "S", -5});
    SetDefaultGengo();
    ASSERT_EQ(GengoTable().size(), 5u);
    EXPECT_EQ(GengoTable().front().name, "令和");
    EXPECT_EQ(GengoTable().front().start, TDate(2019, 5, 1));
    EXPECT_EQ(GengoTable().front().firstYear, 2019);
    ExpectWareki(ToWareki(TDate(2020, 4, 1)), {2020, 4, 1, "令和", "R", 2});
}

}  // namespace
}  // namespace rendo::db
