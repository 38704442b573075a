// ctest-labels: unit
#include "db/DateUtil.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace rendo::db {
namespace {

// Plain numbers for the tables below; nothing is checked until D turns them into a date.
struct Ymd {
    int y;
    unsigned m, d;
};

// Throws std::invalid_argument when the fields form no date, so a mistyped table row fails its
// test instead of comparing wrong dates.
TDate D(Ymd v) { return TDate(v.y, v.m, v.d); }

// Used for traces and for comparing, so that a failure prints dates such as 2012/02/29. The empty
// date shows as an empty text.
std::string Show(TDate d) { return DateToText(4, d); }

// Checks both directions, fields to serial and serial to fields, on either side of serial 0. The
// serial 61 of 1900/3/1 can be counted by hand: 2 days to 1 January, then 31 and 28.
TEST(DateTest, SerialsCountDaysFromTheProductsOrigin) {
    struct Case {
        int y;
        unsigned m, d;
        std::int32_t serial;
    };
    // clang-format off
    const Case cases[] = {
        {1899, 12, 30, 0},
        {1899, 12, 31, 1},
        {1899, 12, 29, -1},
        {1900, 3, 1, 61},       // no 29 February 1900 on this calendar
        {1970, 1, 1, 25569},
        {2000, 1, 1, 36526},
        {2012, 2, 29, 40968},
        {2019, 5, 1, 43586},
        {1, 1, 1, -693593},
        {9999, 12, 31, 2958465},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The checks of all rows share the same source lines; the trace adds the row's serial to
        // any failure.
        SCOPED_TRACE(c.serial);
        const TDate d(c.y, c.m, c.d);
        EXPECT_EQ(d.Serial(), c.serial);
        const TDate back = TDate::FromSerial(c.serial);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.m);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(TDate(back.Ymd()), d);
    }
    EXPECT_TRUE(TDate().IsZero());
    // The earlier date has the larger day, so an ordering that looked at the day before the month
    // would fail here.
    EXPECT_LT(TDate(2011, 3, 25), TDate(2011, 4, 20));
}

// Make answers with an empty optional where the constructor throws, and both must refuse the same
// fields. Years run from 1 to 9999. 1900 is no leap year because a century year must divide by
// 400, which is why 2000/2/29 is accepted at the end.
TEST(DateTest, FieldsThatFormNoDateAreRefused) {
    struct Case {
        int y;
        unsigned m, d;
    };
    const Case cases[] = {
        {2011, 2, 29}, {1900, 2, 29}, {2012, 2, 30}, {2012, 4, 31}, {2012, 0, 1},
        {2012, 13, 1}, {2012, 1, 0},  {2012, 1, 32}, {0, 1, 1},     {10000, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "/" + std::to_string(c.m) + "/" + std::to_string(c.d));
        EXPECT_FALSE(TDate::Make(c.y, c.m, c.d).has_value());
        EXPECT_THROW(TDate(c.y, c.m, c.d), std::invalid_argument);
    }
    EXPECT_TRUE(TDate::Make(2000, 2, 29).has_value());
}

// The value changes with each run, so only ranges are checked. The year check relies on the clock
// of the machine being set.
TEST(DateTest, NowIsAPlausibleLocalTime) {
    const TDateTime now = Now();
    EXPECT_GE(now.date.Year(), 2020);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
    EXPECT_GE(now.fraction, 0);
    EXPECT_LT(now.fraction, 10000);
}

// The date first moves to the closing date of its own period, then n months are added. For n = 24
// and closing day 10, 2011/5/31 is past the 10th and closes on 2011/6/10, which gives 2013/6/10.
// The value 99 means the last day of the month, whatever its length.
TEST(DateUtilTest, MonthEndDateFindsTheClosingDateOfTheMonthReached) {
    struct Case {
        int n;
        int sime;
        Ymd date;
        Ymd closing;
    };
    // clang-format off
    const Case cases[] = {
        {0, 99, {2012, 2, 10}, {2012, 2, 29}},
        {0, 20, {2011, 3, 25}, {2011, 4, 20}},   // past the closing day: next month
        {0, 20, {2011, 3, 20}, {2011, 3, 20}},   // on the closing day: this month
        {0, 20, {2011, 3, 21}, {2011, 4, 20}},
        {0, 20, {2011, 12, 25}, {2012, 1, 20}},
        {0, 28, {2012, 2, 29}, {2012, 3, 28}},
        {0, 1, {2012, 1, 1}, {2012, 1, 1}},
        {0, 1, {2012, 1, 2}, {2012, 2, 1}},
        {0, 99, {2011, 2, 1}, {2011, 2, 28}},
        {1, 99, {2011, 1, 31}, {2011, 2, 28}},
        {-1, 99, {2012, 3, 15}, {2012, 2, 29}},
        {11, 99, {2011, 4, 1}, {2012, 3, 31}},
        {-13, 25, {2012, 1, 26}, {2011, 1, 25}},
        {24, 10, {2011, 5, 31}, {2013, 6, 10}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.sime) + " " + Show(D(c.date)));
        EXPECT_EQ(Show(MonthEndDate(c.n, c.sime, D(c.date))), Show(D(c.closing)));
    }
}

// The closing days accepted are 1 to 28 and 99. The shift of 3 months is there so that a date
// moved in spite of the bad closing day would show.
TEST(DateUtilTest, MonthEndDateLeavesTheDateAloneForAnInvalidClosingDay) {
    const TDate date(2012, 2, 10);
    for (const int sime : {0, -1, 29, 30, 31, 98, 100}) {
        SCOPED_TRACE(sime);
        EXPECT_EQ(MonthEndDate(3, sime, date), date);
    }
}

// The day is cut back only when the month reached is shorter: 1/31 plus one month is 2/29 in 2012
// and 2/28 in 2011, but plus three months it is 4/30. It is not moved to the month's end, so
// 2012/2/29 less 12 months is 2011/2/28.
TEST(DateUtilTest, AddMonthsClampedKeepsTheDayWithinTheMonth) {
    struct Case {
        int n;
        Ymd date;
        Ymd result;
    };
    // clang-format off
    const Case cases[] = {
        {0, {2012, 1, 31}, {2012, 1, 31}},
        {1, {2011, 1, 31}, {2011, 2, 28}},
        {1, {2012, 1, 31}, {2012, 2, 29}},
        {-1, {2012, 3, 31}, {2012, 2, 29}},
        {3, {2011, 1, 31}, {2011, 4, 30}},
        {12, {2012, 2, 29}, {2013, 2, 28}},
        {-12, {2012, 2, 29}, {2011, 2, 28}},
        {-3, {2012, 1, 15}, {2011, 10, 15}},
        {-13, {2012, 1, 15}, {2010, 12, 15}},
        {24, {2011, 5, 31}, {2013, 5, 31}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + Show(D(c.date)));
        EXPECT_EQ(Show(AddMonthsClamped(c.n, D(c.date))), Show(D(c.result)));
    }
    // Results outside the years 1 to 9999 throw. The last of the three adds the largest 32-bit
    // int, which summed with a month number in int would overflow.
    EXPECT_THROW(AddMonthsClamped(1, TDate(9999, 12, 1)), std::invalid_argument);
    EXPECT_THROW(AddMonthsClamped(-1, TDate(1, 1, 31)), std::invalid_argument);
    EXPECT_THROW(AddMonthsClamped(2147483647, TDate(2012, 1, 1)), std::invalid_argument);
}

// Each date counts as the month in which its period closes, so days within one period make no
// difference. With closing day 25, 2011/12/26 belongs to 2012/1 and 2013/1/10 to 2013/1, which
// makes 12. The result is negative when the first date is the earlier one.
TEST(DateUtilTest, MonthsBetweenCountsClosingPeriods) {
    struct Case {
        int sime;
        Ymd later;
        Ymd earlier;
        int months;
    };
    // clang-format off
    const Case cases[] = {
        {99, {2012, 3, 31}, {2011, 4, 1}, 11},
        {99, {2011, 4, 1}, {2012, 3, 31}, -11},
        {99, {2011, 4, 30}, {2011, 4, 1}, 0},
        {20, {2011, 4, 21}, {2011, 4, 1}, 1},     // closes 5/20 against 4/20
        {25, {2012, 1, 10}, {2011, 12, 26}, 0},   // both close 2012/1/25
        {25, {2013, 1, 10}, {2011, 12, 26}, 12},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(D(c.later)) + " - " + Show(D(c.earlier)));
        EXPECT_EQ(MonthsBetween(c.sime, D(c.later), D(c.earlier)), c.months);
    }
}

// The year has 16 cells counted from 1: after every three months comes one adjustment cell. June
// is the third month, cell 3, or cell 4 when the quarter flag is set. With closing day 20 the base
// 2011/3/21 closes in April, so a range that closes on 7/20 is the fourth month, cell 5. A range
// that reaches outside the year gives -1.
TEST(DateUtilTest, PeriodCellOfARangeWithinTheFiscalYear) {
    struct Case {
        int sime;
        bool quarter;
        Ymd d1;
        Ymd d2;
        Ymd base;
        int period;
    };
    const Ymd april{2011, 4, 1};
    // clang-format off
    const Case cases[] = {
        {99, false, {2011, 4, 1}, {2011, 4, 30}, april, 1},
        {99, false, {2011, 6, 1}, {2011, 6, 30}, april, 3},
        {99, true, {2011, 6, 1}, {2011, 6, 30}, april, 4},    // first quarter's adjustment
        {99, true, {2011, 5, 1}, {2011, 5, 31}, april, 2},    // not a quarter's last month
        {99, true, {2011, 8, 1}, {2011, 9, 30}, april, 6},    // the earlier month decides
        {99, false, {2011, 9, 30}, {2011, 9, 30}, april, 7},
        {99, true, {2011, 9, 30}, {2011, 9, 30}, april, 16},  // one day: the year-end
        {99, false, {2012, 3, 1}, {2012, 3, 31}, april, 15},
        {99, true, {2012, 3, 1}, {2012, 3, 31}, april, 16},
        {99, false, {2011, 8, 1}, {2011, 7, 15}, april, 5},   // the smaller of the two
        {99, false, {2012, 4, 1}, {2012, 4, 30}, april, -1},  // beyond the year
        {99, false, {2011, 3, 1}, {2011, 4, 30}, april, -1},  // before it
        {20, false, {2011, 6, 21}, {2011, 7, 20}, {2011, 3, 21}, 5},
        {20, true, {2011, 5, 21}, {2011, 6, 20}, {2011, 3, 21}, 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(D(c.d1)) + ".." + Show(D(c.d2)) + (c.quarter ? " quarter" : ""));
        EXPECT_EQ(PeriodCell(c.sime, c.quarter, D(c.d1), D(c.d2), D(c.base)), c.period);
    }
}

// Mind the bases: the cell here counts from 0, PeriodCellOfMonthIndex takes a month from 0 and
// returns a cell from 1, and PeriodOfMonth takes a month from 1 and returns a cell from 0. For
// cell 4 that is month 4, index 3, then 5 and 4 on the way back.
TEST(DateUtilTest, MonthIndexesCellsAndPeriodNumbersAgree) {
    const int monthOfCell[16] = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12};
    for (int cell = 0; cell < 16; ++cell) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(MonthOfCell(cell), monthOfCell[cell]);
        const bool adjustment = cell == 3 || cell == 7 || cell == 11 || cell == 15;
        EXPECT_EQ(IsAdjustmentCell(cell), adjustment);
        const int index = MonthIndexOfCell(cell);
        // An adjustment cell shares its month number with the cell before it but has no month
        // index, so there is no way back to check.
        if (adjustment) {
            EXPECT_EQ(index, -1);
            continue;
        }
        EXPECT_EQ(index, monthOfCell[cell] - 1);
        EXPECT_EQ(PeriodCellOfMonthIndex(index), cell + 1);
        EXPECT_EQ(PeriodOfMonth(index + 1), cell);
    }
    for (const int bad : {-1, 16}) {
        EXPECT_THROW(MonthOfCell(bad), std::out_of_range);
        EXPECT_THROW(IsAdjustmentCell(bad), std::out_of_range);
        EXPECT_THROW(MonthIndexOfCell(bad), std::out_of_range);
    }
    EXPECT_EQ(PeriodCellOfMonthIndex(-1), -1);
    EXPECT_EQ(PeriodCellOfMonthIndex(12), -1);
    // Month 0 and month 13 give 0, which is also the cell of month 1; the result alone does not
    // tell them apart.
    EXPECT_EQ(PeriodOfMonth(0), 0);
    EXPECT_EQ(PeriodOfMonth(13), 0);
    EXPECT_EQ(PeriodOfMonth(7), 8);
}

// Exactly six digits are taken and the two-digit year is added to the century, so "12" with 2000
// is 2012. The texts with a leading blank or plus sign are there because the usual number
// conversions of the C library would accept them. Each refusal gives the empty date.
TEST(DateUtilTest, ParseYYMMDDReadsSixDigitsInTheGivenCentury) {
    EXPECT_EQ(ParseYYMMDD("120229", 2000), TDate(2012, 2, 29));
    EXPECT_EQ(ParseYYMMDD("991231", 1900), TDate(1999, 12, 31));
    EXPECT_EQ(ParseYYMMDD("000101", 2000), TDate(2000, 1, 1));
    const char* invalid[] = {
        "110229", "000229x", "121301", "120100", "120431", "120230", "",
        "12022",  "1202290", "12-229", "1202a9", " 20229", "+20229",
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseYYMMDD(text, 2000).IsZero());
    }
    EXPECT_TRUE(ParseYYMMDD("000229", 1900).IsZero());  // 1900 had no 29 February
    EXPECT_EQ(DayOfDate(TDate(2012, 2, 29)), 29u);
}

TEST(DateUtilTest, DateToTextForms) {
    const TDate date(2012, 2, 9);
    EXPECT_EQ(DateToText(2, date), "12/02/09");
    EXPECT_EQ(DateToText(4, date), "2012/02/09");
    EXPECT_EQ(DateToText(0, date), "2012/02/09 00:00");
    EXPECT_EQ(DateToText(2, TDate(2000, 1, 1)), "00/01/01");
    EXPECT_EQ(DateToText(4, TDate(987, 6, 5)), "0987/06/05");
    // Seconds are cut off, not rounded: 13:05:59 stays 13:05.
    EXPECT_EQ(DateToText(1, TDateTime{date, 13, 5, 59, 9999}), "2012/02/09 13:05");
    for (const int kind : {0, 2, 4}) EXPECT_EQ(DateToText(kind, TDate{}), "");
}

// Halves round away from zero: 1234.5 gives 1235 and -0.5 gives -1. A text that is no number gives
// 0 as well, so the result does not tell "abc" from "0.4".
TEST(DateUtilTest, StrToCurrDef0RoundsToAWholeUnitOrGivesZero) {
    struct Case {
        const char* text;
        std::int64_t units;
    };
    // clang-format off
    const Case cases[] = {
        {"1234.5", 1235}, {"-1234.5", -1235}, {"1234.4999", 1234}, {"1,000", 1000},
        {" 42 ", 42}, {"0.4", 0}, {"-0.5", -1},
        {"922337203685477.4999", 922337203685477},
        {"922337203685477.5", 0},  // rounds out of the range
        {"", 0}, {" ", 0}, {"abc", 0}, {"1e3", 0}, {"12円", 0}, {"99999999999999999999", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToCurrDef0(c.text), Currency::FromUnits(c.units));
    }
}

// The year needs four digits, month and day one or two, and both separators must be the same.
// Blanks and tabs around the date are dropped, but a time after it makes the whole text invalid.
TEST(DateUtilTest, StrToDateDef0ReadsTheStoredDateForms) {
    struct Case {
        const char* text;
        Ymd date;
    };
    // clang-format off
    const Case cases[] = {
        {"2012/02/29", {2012, 2, 29}},
        {"2012/2/9", {2012, 2, 9}},
        {"2012-02-29", {2012, 2, 29}},
        {"2012-2-9", {2012, 2, 9}},
        {" 2012/12/31\t", {2012, 12, 31}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDateDef0(c.text), D(c.date));
    }
    // clang-format off
    const char* invalid[] = {
        "", " ", "2011/02/29", "2012/13/01", "2012/00/10", "2012/02/00", "2012/02-29",
        "12/02/29", "2012/002/29", "2012/02/029", "2012/1/", "2012//1", "20120229",
        "2012/02/29 10:00", "2012.02.29", "２０１２/02/29", "20120/02/29", "abc",
    };
    // clang-format on
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(StrToDateDef0(text).IsZero());
    }
}

}  // namespace
}  // namespace rendo::db
