/*
 * Turns the text of a period option into cell numbers in two stages. ParsePeriodArgument settles
 * form and syntax without a dataset and keeps the numbers in a TPeriodArgument; PeriodCells places
 * them in a fiscal year once that is known. The first stage reports a wrong text through `error`,
 * while the second throws, since only there can a well-formed period turn out not to fit the year.
 */
#include "app/PeriodArgument.h"

#include <charconv>
#include <cstdio>

#include "app/AppMessages.h"
#include "app/TextFormat.h"
#include "db/DateUtil.h"

namespace rendo::app {
namespace {

constexpr std::int32_t kHalfYearCell = 7;
constexpr std::string_view kMonthsSeparator = "..";

constexpr const char* kFormsError = "FIRST-LAST with cells 0 to 15, year, first-half, or months YYYY-MM..YYYY-MM";

// A whole decimal number of 1..maxDigits digits, nothing else.
bool ParseNumber(std::string_view text, std::size_t maxDigits, int& out) {
    // The length limit keeps the value well within an int. from_chars takes a leading minus, so
    // negative values are turned down by the test on `out`.
    if (text.empty() || text.size() > maxDigits) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out >= 0;
}

// "YYYY-MM" (the month also as one digit).
bool ParseMonth(std::string_view text, int& year, int& month) {
    const auto dash = text.find('-');
    // The year must fill exactly four characters. This also leaves texts such as "12-15", with the
    // dash at index 2, to the cell form.
    if (dash != 4) return false;
    return ParseNumber(text.substr(0, dash), 4, year) && year >= 1 && ParseNumber(text.substr(dash + 1), 2, month) &&
           month >= 1 && month <= 12;
}

// Counts months on one scale so that ranges across years are a plain subtraction: 2023-04 gives
// 24279 and 2024-03 gives 24290, 11 months later.
int MonthNumber(int year, int month) { return year * 12 + (month - 1); }

std::string MonthText(int year, int month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

// The first and the last cell of month index `m` of the year: a quarter's
// third month takes its adjustment cell, the year's last month the year's
// closing cell.
TCellRange CellsOfMonth(int m, const TFiscalYearCells& year) {
    // `m` counts from 0, PeriodOfMonth from 1.
    const std::int32_t first = db::PeriodOfMonth(m + 1);
    // Has to be tested before the quarter rule: month index 11 is also a third month (11 % 3 == 2)
    // and would otherwise end at its adjustment cell.
    if (m == year.KimatuMonthIndex) return {first, year.DataEndCell};
    return {first, m % 3 == 2 ? first + 1 : first};
}

}  // namespace

std::optional<TPeriodArgument> ParsePeriodArgument(std::string_view text, std::string& error) {
    TPeriodArgument p;
    p.Text = std::string(text);
    if (text == "year") {
        p.Form = TPeriodArgument::TForm::Year;
        return p;
    }
    if (text == "first-half") {
        p.Form = TPeriodArgument::TForm::FirstHalf;
        return p;
    }
    const auto range = text.find(kMonthsSeparator);
    // Without ".." `range` is npos, so this is the whole text and the last part becomes the same
    // single month.
    const std::string_view firstPart = text.substr(0, range);
    const std::string_view lastPart =
        range == std::string_view::npos ? firstPart : text.substr(range + kMonthsSeparator.size());
    if (ParseMonth(firstPart, p.FirstYear, p.FirstMonth) && ParseMonth(lastPart, p.LastYear, p.LastMonth)) {
        if (MonthNumber(p.LastYear, p.LastMonth) < MonthNumber(p.FirstYear, p.FirstMonth)) {
            error = "the last month must not be before the first";
            return std::nullopt;
        }
        p.Form = TPeriodArgument::TForm::Months;
        return p;
    }
    const auto dash = text.find('-');
    int first = 0, last = 0;
    // Two digits allow up to 99, hence the test against 15. A text that gets through here failed
    // ParseMonth at its dash test, so the month fields of `p` still hold their defaults.
    if (range == std::string_view::npos && dash != std::string_view::npos &&
        ParseNumber(text.substr(0, dash), 2, first) && ParseNumber(text.substr(dash + 1), 2, last) && first <= 15 &&
        last <= 15) {
        if (first > last) {
            error = "FIRST must not be after LAST";
            return std::nullopt;
        }
        p.Form = TPeriodArgument::TForm::Cells;
        p.FirstCell = first;
        p.LastCell = last;
        return p;
    }
    error = kFormsError;
    return std::nullopt;
}

TCellRange PeriodCells(const TPeriodArgument& period, const TFiscalYearCells& year) {
    switch (period.Form) {
        case TPeriodArgument::TForm::Cells: return {period.FirstCell, period.LastCell};
        case TPeriodArgument::TForm::Year: return {year.DataStartCell, year.DataEndCell};
        case TPeriodArgument::TForm::FirstHalf:
            if (year.DataEndCell < kHalfYearCell) throw EPeriodOutsideYear(std::string(msg::kPeriodNoFirstHalf));
            // Books that begin exactly in cell 7 still have a first half, the range 7-7.
            if (year.DataStartCell > kHalfYearCell)
                throw EPeriodOutsideYear(std::string(msg::kPeriodFirstHalfBeforeStart));
            return {year.DataStartCell, kHalfYearCell};
        case TPeriodArgument::TForm::Months: break;
    }
    // The months as the period panel labels them: by the month of their
    // closing date.
    const db::TDate opening = db::MonthEndDate(0, year.Sime, year.Kishu);
    const db::TDate closing = db::MonthEndDate(year.KimatuMonthIndex, year.Sime, year.Kishu);
    const int base = MonthNumber(opening.Year(), static_cast<int>(opening.Month()));
    const auto indexOf = [&](int y, int m) {
        // For a first month of 2023-04, 2023-09 gives index 5, while 2024-04 gives 12 and is
        // refused when the last index is 11.
        const int index = MonthNumber(y, m) - base;
        if (index < 0 || index > year.KimatuMonthIndex) {
            throw EPeriodOutsideYear(
                FillFields(msg::kPeriodMonthOutsideYear,
                           {MonthText(y, m), MonthText(opening.Year(), static_cast<int>(opening.Month())),
                            MonthText(closing.Year(), static_cast<int>(closing.Month()))}));
        }
        return index;
    };
    const int first = indexOf(period.FirstYear, period.FirstMonth);
    const int last = indexOf(period.LastYear, period.LastMonth);
    // Adjustment cells between the two months need no care, as they lie inside the range.
    return {CellsOfMonth(first, year).First, CellsOfMonth(last, year).Last};
}

}  // namespace rendo::app
