// The calculation period as --period takes it: the forms read, and the
// period cells each stands for in a dataset's fiscal year.
#include <gtest/gtest.h>

#include "app/AppMessages.h"
#include "app/PeriodArgument.h"

namespace rendo::app {
namespace {

using db::TDate;
using TForm = TPeriodArgument::TForm;

TEST(PeriodArgumentTest, FormsAreRead) {
    struct Case {
        const char* text;
        TForm form;
        int a, b, c, d;  // cells FIRST, LAST or months: first year, month, last year, month
    };
    // 2023-06 is read as a month and 04-07 as cells 4 to 7. A single month fills both ends of the
    // range, and a month may be written with or without its leading zero.
    const Case cases[] = {
        {"0-15", TForm::Cells, 0, 15, 0, 0},
        {"7-7", TForm::Cells, 7, 7, 0, 0},
        {"04-07", TForm::Cells, 4, 7, 0, 0},
        {"year", TForm::Year, 0, 0, 0, 0},
        {"first-half", TForm::FirstHalf, 0, 0, 0, 0},
        {"2023-04..2024-03", TForm::Months, 2023, 4, 2024, 3},
        {"2023-4..2023-9", TForm::Months, 2023, 4, 2023, 9},
        {"2023-06", TForm::Months, 2023, 6, 2023, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<TPeriodArgument> p = ParsePeriodArgument(c.text, error);
        ASSERT_TRUE(p.has_value()) << error;
        EXPECT_EQ(p->Form, c.form);
        // The text is kept as typed: 2023-4..2023-9 does not gain leading zeros.
        EXPECT_EQ(p->Text, c.text);
        // Numbers are compared for these two forms only; the zeros in the year and first-half rows
        // are fillers.
        if (c.form == TForm::Cells) {
            EXPECT_EQ(p->FirstCell, c.a);
            EXPECT_EQ(p->LastCell, c.b);
        }
        if (c.form == TForm::Months) {
            EXPECT_EQ(p->FirstYear, c.a);
            EXPECT_EQ(p->FirstMonth, c.b);
            EXPECT_EQ(p->LastYear, c.c);
            EXPECT_EQ(p->LastMonth, c.d);
        }
    }
}

// Parsing knows no fiscal year, so it refuses only what is wrong in any year: cells beyond 15,
// ends in reverse order, months 0 and 13. Words must match in case and hyphen, and a leading space
// is not trimmed. A well-formed month outside the year gets through here and is refused by
// PeriodCells.
TEST(PeriodArgumentTest, OtherTextIsRefused) {
    for (const char* text : {"",
                             "15",
                             "9-3",
                             "0-16",
                             "-1-3",
                             "1-",
                             "-",
                             "0--3",
                             "1-2-3",
                             "Year",
                             "half",
                             "first half",
                             "2023-13",
                             "2023-00",
                             "2023-04..",
                             "..2023-04",
                             "2023-04...2023-05",
                             "2023-04-2024-03",
                             "202-04",
                             "2024-03..2023-04",
                             "0-3..4-7",
                             " 0-15"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ParsePeriodArgument(text, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TPeriodArgument Given(std::string_view text) {
    std::string error;
    // value() throws if the text is refused, so a mistyped period in a table fails the test.
    return ParsePeriodArgument(text, error).value();
}

// lastMonthIndex counts from zero: 11 for twelve months, 8 for nine.
TFiscalYearCells Year(TDate kishu, int sime, int lastMonthIndex, int startCell, int endCell) {
    return {kishu, sime, lastMonthIndex, startCell, endCell};
}

// A quarter takes four cells, three months and an adjustment, so month index m lies in cell m + m
// / 3 in whole division. July, index 3, is cell 4; December, index 8, is 8 + 2 = 10; March, index
// 11, is 14.
TEST(PeriodArgumentTest, CellsOfEachForm) {
    const TDate april(2023, 4, 1);
    const TFiscalYearCells fromApril = Year(april, 99, 11, 0, 15);
    // Books that began in July (month 4 → cell 4).
    const TFiscalYearCells fromJuly = Year(april, 99, 11, 4, 15);
    // A short year of nine months, April to December: its closing cell 11
    // follows the last month's cell 10.
    const TFiscalYearCells nineMonths = Year(april, 99, 8, 0, 11);
    // Closing day 20, the year from 21 March: the first month closes on
    // 20 April and is labelled April.
    const TFiscalYearCells closing20 = Year(TDate(2023, 3, 21), 20, 11, 0, 15);
    struct Case {
        const char* name;
        TFiscalYearCells year;
        const char* period;
        // Both ends are included: {1, 1} is May alone.
        TCellRange cells;
    };
    // A range ending on a quarter's third month also takes the adjustment cell, so June gives 2 to
    // 3 while August stops at 5. The words year and first-half start no earlier than the first
    // entry, but cells given as numbers pass unchanged.
    const Case cases[] = {
        {"cells as given", fromApril, "2-5", {2, 5}},
        {"cells as given, before the first entry too", fromJuly, "0-3", {0, 3}},
        {"the year", fromApril, "year", {0, 15}},
        {"the year from the first entry", fromJuly, "year", {4, 15}},
        {"the year of a short year", nineMonths, "year", {0, 11}},
        {"the first half", fromApril, "first-half", {0, 7}},
        {"the first half from the first entry", fromJuly, "first-half", {4, 7}},
        {"the half year in months", fromApril, "2023-04..2023-09", {0, 7}},
        {"the year in months", fromApril, "2023-04..2024-03", {0, 15}},
        {"a quarter's third month takes its adjustment", fromApril, "2023-06", {2, 3}},
        {"a month within a quarter", fromApril, "2023-05", {1, 1}},
        {"a quarter's first two months", fromApril, "2023-07..2023-08", {4, 5}},
        {"the last quarter", fromApril, "2024-01..2024-03", {12, 15}},
        {"the short year's last month takes the closing cell", nineMonths, "2023-12", {10, 11}},
        {"the short year in months", nineMonths, "2023-04..2023-12", {0, 11}},
        {"months by their closing date", closing20, "2023-04..2023-09", {0, 7}},
        {"the closing-day year's last month", closing20, "2024-03", {14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeriodCells(Given(c.period), c.year), c.cells);
    }
}

TEST(PeriodArgumentTest, PeriodsTheYearDoesNotHaveAreRefused) {
    const TDate april(2023, 4, 1);
    struct Case {
        const char* name;
        TFiscalYearCells year;
        const char* period;
        std::string message;
    };
    // The message names the month that falls outside, be it the first or the last, then the year's
    // own span. With closing day 20 the first month closes on 20 April, so 2023-03 is refused
    // although the year starts on 21 March. A first half needs six months and ends in cell 7, so
    // entries starting in cell 8 leave it empty.
    const Case cases[] = {
        {"a month after the year", Year(april, 99, 11, 0, 15), "2023-04..2024-04",
         "指定された月 2024-04 は会計期間 (2023-04 ～ 2024-03) の月ではありません。"},
        {"a month before the year", Year(april, 99, 11, 0, 15), "2023-03..2023-09",
         "指定された月 2023-03 は会計期間 (2023-04 ～ 2024-03) の月ではありません。"},
        {"a year later", Year(april, 99, 11, 0, 15), "2024-05",
         "指定された月 2024-05 は会計期間 (2023-04 ～ 2024-03) の月ではありません。"},
        {"after a short year", Year(april, 99, 8, 0, 11), "2024-01",
         "指定された月 2024-01 は会計期間 (2023-04 ～ 2023-12) の月ではありません。"},
        {"before the first closing date", Year(TDate(2023, 3, 21), 20, 11, 0, 15), "2023-03",
         "指定された月 2023-03 は会計期間 (2023-04 ～ 2024-03) の月ではありません。"},
        {"a first half in a year of five months", Year(april, 99, 4, 0, 6), "first-half",
         std::string(msg::kPeriodNoFirstHalf)},
        {"a first half before the books began", Year(april, 99, 11, 8, 15), "first-half",
         std::string(msg::kPeriodFirstHalfBeforeStart)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            PeriodCells(Given(c.period), c.year);
            // Without this line a period accepted by mistake would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EPeriodOutsideYear& e) {
            // Any other exception, such as one from Given, leaves the test body and is reported by
            // GoogleTest as a failure.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace rendo::app
