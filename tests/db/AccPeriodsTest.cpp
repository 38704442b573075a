// ctest-labels: unit
// The periods of a dataset's year, derived from the dates of its basic
// settings without a database.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "db/DataModule.h"
#include "db/DateUtil.h"

namespace rendo::db {
namespace {

// A plain date for the tables below. Month and day default to 0, so a year of 0 is enough to say
// that there is no date.
struct Ymd {
    int y;
    unsigned m = 0, d = 0;
};

constexpr Ymd kNone{0, 0, 0};  // not stored

// Looks at the year alone: 0 gives the zero date, which stands for a column without a value.
TDate D(Ymd v) { return v.y == 0 ? TDate{} : TDate(v.y, v.m, v.d); }

// Dates are compared as text so that a failure prints something readable. The zero date is caught
// first and shown as "0".
std::string Show(TDate d) { return d.IsZero() ? "0" : DateToText(4, d); }

// One row holds the stored input followed by everything expected from it.
struct Case {
    const char* name;
    // the stored columns
    Ymd kishu, kimatu, kaisi;
    // In these cases 99 closes at the end of the month and 20 on the 20th. kaisino counts months
    // from 1, so 4 is the fourth month of the year.
    int sime, kaisino;
    Ymd zKishu, zzKishu;
    // what is derived
    int startCell, endCell, kaisiIndex, kimatuIndex;
    Ymd prevStart, prevEnd, prev2Start, prev2End;
};

// The start cell follows the month number and the start index follows the date: with kaisino 13
// the cell falls back to 0, and the index is 0 because the date lies in the first month.
TEST(AccPeriods, FollowTheYearDatesClosingDayAndFirstEntryMonth) {
    // clang-format off
    const Case cases[] = {
        {"April to March, month end, entries from the first month",
         {2023, 4, 1}, {2024, 3, 31}, {2023, 4, 1}, 99, 1, kNone, kNone,
         0, 15, 0, 11, {2022, 4, 1}, {2023, 3, 31}, {2021, 4, 1}, {2022, 3, 31}},
        {"calendar year, first entries in the fourth month",
         {2023, 1, 1}, {2023, 12, 31}, {2023, 4, 10}, 99, 4, kNone, kNone,
         4, 15, 3, 11, {2022, 1, 1}, {2022, 12, 31}, {2021, 1, 1}, {2021, 12, 31}},
        {"first entries in the last month",
         {2023, 4, 1}, {2024, 3, 31}, {2024, 3, 5}, 99, 12, kNone, kNone,
         14, 15, 11, 11, {2022, 4, 1}, {2023, 3, 31}, {2021, 4, 1}, {2022, 3, 31}},
        {"a first-entry month outside 1..12 starts at cell 0",
         {2023, 4, 1}, {2024, 3, 31}, {2023, 4, 1}, 99, 13, kNone, kNone,
         0, 15, 0, 11, {2022, 4, 1}, {2023, 3, 31}, {2021, 4, 1}, {2022, 3, 31}},
        {"short first year: mid-October to March ends in the second half",
         {2023, 10, 15}, {2024, 3, 31}, {2023, 10, 15}, 99, 1, kNone, kNone,
         0, 7, 0, 5, {2022, 10, 15}, {2023, 10, 14}, {2021, 10, 15}, {2022, 10, 14}},
        {"closing day 20: a start past the 20th closes a month later",
         {2023, 4, 21}, {2024, 4, 20}, {2023, 6, 25}, 20, 3, kNone, kNone,
         2, 15, 2, 11, {2022, 4, 21}, {2023, 4, 20}, {2021, 4, 21}, {2022, 4, 20}},
        {"stored previous starts: a short previous year",
         {2023, 4, 1}, {2024, 3, 31}, {2023, 4, 1}, 99, 1, {2022, 10, 1}, {2021, 4, 1},
         0, 15, 0, 11, {2022, 10, 1}, {2023, 3, 31}, {2021, 4, 1}, {2022, 9, 30}},
        {"only the year before last unknown: twelve months before the stored one",
         {2023, 4, 1}, {2024, 3, 31}, {2023, 4, 1}, 99, 1, {2022, 10, 1}, kNone,
         0, 15, 0, 11, {2022, 10, 1}, {2023, 3, 31}, {2021, 10, 1}, {2022, 9, 30}},
        {"a previous year ending on 29 February",
         {2024, 3, 1}, {2025, 2, 28}, {2024, 3, 1}, 99, 1, kNone, kNone,
         0, 15, 0, 11, {2023, 3, 1}, {2024, 2, 29}, {2022, 3, 1}, {2023, 2, 28}},
        {"a stored start of 29 February: the one before clamps to 28 February",
         {2021, 3, 1}, {2022, 2, 28}, {2021, 3, 1}, 99, 1, {2020, 2, 29}, kNone,
         0, 15, 0, 11, {2020, 2, 29}, {2021, 2, 28}, {2019, 2, 28}, {2020, 2, 28}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that no derived value is carried over from the one
        // before.
        TACCINF a;
        a.KISHU = D(c.kishu);
        a.KIMATU = D(c.kimatu);
        a.KAISI = D(c.kaisi);
        a.SIME = c.sime;
        a.KAISINO = c.kaisino;
        a.zKISHU = D(c.zKishu);
        a.zzKISHU = D(c.zzKishu);
        DeriveAccPeriods(a);
        EXPECT_EQ(a.DataStartCell, c.startCell);
        EXPECT_EQ(a.DataEndCell, c.endCell);
        // With closing day 20, a start on 21 April closes on 20 May and first entries on 25 June
        // close on 20 July, two closings later, so the index is 2.
        EXPECT_EQ(a.KaisiMonthIndex, c.kaisiIndex);
        EXPECT_EQ(a.KimatuMonthIndex, c.kimatuIndex);
        // Entry 0 is the current year and repeats the stored dates unchanged.
        EXPECT_EQ(Show(a.Years[0].Start), Show(a.KISHU));
        EXPECT_EQ(Show(a.Years[0].End), Show(a.KIMATU));
        EXPECT_EQ(Show(a.Years[0].FirstEntry), Show(a.KAISI));
        // A stored previous start is used as it is; otherwise it lies twelve months before the
        // current one. The end is the day before the following year starts, so a stored 2022-10-01
        // gives a short year up to 2023-03-31.
        EXPECT_EQ(Show(a.Years[1].Start), Show(D(c.prevStart)));
        EXPECT_EQ(Show(a.Years[1].End), Show(D(c.prevEnd)));
        // Earlier years have no first-entry date of their own and take their start date.
        EXPECT_EQ(Show(a.Years[1].FirstEntry), Show(D(c.prevStart)));
        // Counted from the previous year's start, not the current one. Twelve months before
        // 2020-02-29 there is no 29th, so the result is 2019-02-28.
        EXPECT_EQ(Show(a.Years[2].Start), Show(D(c.prev2Start)));
        EXPECT_EQ(Show(a.Years[2].End), Show(D(c.prev2End)));
        EXPECT_EQ(Show(a.Years[2].FirstEntry), Show(D(c.prev2Start)));
    }
}

// A year end beyond the closing periods of the year counts as outside it.
TEST(AccPeriods, YearEndMoreThanTwelveClosingsAwayHasNoCell) {
    TACCINF a;
    a.KISHU = TDate(2023, 4, 1);
    // With April 2023 as 0, March 2024 is 11 and May 2024 is 13, beyond the last month that has a
    // cell.
    a.KIMATU = TDate(2024, 5, 31);
    a.KAISI = a.KISHU;
    a.SIME = 99;
    a.KAISINO = 1;
    DeriveAccPeriods(a);
    // The index keeps its real distance and is not cut to 11; the cell alone turns to -1, so code
    // using the cell must expect that value.
    EXPECT_EQ(a.KimatuMonthIndex, 13);
    EXPECT_EQ(a.DataEndCell, -1);
}

TEST(AccPeriods, PreviousYearBeforeTheFirstYearIsRefused) {
    TACCINF a;
    // No previous start is set, so it has to be worked out. Twelve months before 1 June of year 1
    // would be in year 0, which is refused with an exception.
    a.KISHU = TDate(1, 6, 1);
    a.KIMATU = TDate(2, 5, 31);
    a.KAISI = a.KISHU;
    a.SIME = 99;
    EXPECT_THROW(DeriveAccPeriods(a), std::invalid_argument);
}

}  // namespace
}  // namespace rendo::db
