#pragma once
// The accounting calendar: closing days, the 16 period cells of a fiscal
// year, and the text forms of dates and amounts that the setting stores use.
//
// The closing day ("sime") is the dataset's ACCDEF1 SIME: 1..28, or 99 for
// the month end. A fiscal year has 16 cells, 0..15: three month cells and
// one closing-adjustment cell, four times (3, 7, 11 and 15 are the
// adjustment cells; 7 closes the half year, 15 the year). The balance engine
// counts the same periods 1..16 (cell + 1) and uses 0 for the opening.

#include <array>
#include <string>
#include <string_view>

#include "db/Currency.h"
#include "db/Date.h"

namespace rendo::db {

constexpr int kPeriodCellCount = 16;

// The month ordinal (1..12 from the year start) of each cell; an adjustment
// cell counts as the month it follows.
constexpr std::array<int, kPeriodCellCount> kMonthOfCell = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12};

// Month ordinal 1..12 of a cell. Throws std::out_of_range outside 0..15.
int MonthOfCell(int cell);
// True for the closing-adjustment cells 3, 7, 11 and 15. Throws
// std::out_of_range outside 0..15.
bool IsAdjustmentCell(int cell);
// The month index 0..11 of a month cell, -1 for an adjustment cell.
// Throws std::out_of_range outside 0..15.
int MonthIndexOfCell(int cell);

// Month index 0..11 from the year start → its period number, the cell + 1
// (1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15); -1 for any other index.
int PeriodCellOfMonthIndex(int monthIndex);
// Month ordinal 1..12 from the year start → its cell 0..14 (1→0, 4→4,
// 12→14); 0 for any other number.
int PeriodOfMonth(int month);

// The date n months later (earlier for negative n); a day beyond the new
// month's length becomes its last day. Throws std::invalid_argument when
// the result leaves the years 1..9999.
TDate AddMonthsClamped(int n, TDate date);
// The closing date of the month reached by adding n months to the date, one
// month more when the date's day is past the closing day; its day is the
// closing day, or the month's last day for 99. A closing day outside 1..28
// and not 99 gives the date unchanged. Throws std::invalid_argument when the
// result leaves the years 1..9999.
TDate MonthEndDate(int n, int sime, TDate date);
// Months from the closing period of `earlier` to that of `later` (negative
// when `later` closes first). Throws as MonthEndDate.
int MonthsBetween(int sime, TDate later, TDate earlier);
// The period number (1..16) of the range d1..d2 within the fiscal year that
// starts at `base`: the month index of the earlier of the two closing
// periods, as PeriodCellOfMonthIndex gives it; with `quarter` a range that
// ends a quarter's third month counts as that quarter's adjustment period
// (one more), and d1 equal to d2 is the year-end period 16. -1 when the
// month lies outside the year. Throws as MonthEndDate.
int PeriodCell(int sime, bool quarter, TDate d1, TDate d2, TDate base);
// The day of the month.
unsigned DayOfDate(TDate date);

// A six-digit text yymmdd read in the given century (a year such as 1900 or
// 2000 that yy is added to); date 0 for any other text or an invalid date.
// Never throws.
TDate ParseYYMMDD(std::string_view text, int century);

// Kind 2 "yy/mm/dd", kind 4 "yyyy/mm/dd", any other kind
// "yyyy/mm/dd hh:nn"; empty for date 0. Never throws.
std::string DateToText(int kind, TDate date);
std::string DateToText(int kind, const TDateTime& when);

// A stored amount, rounded half away from zero to a whole unit; 0 when the
// text is not a number in range (see Currency::Parse). Never throws.
Currency StrToCurrDef0(std::string_view text);
// A stored date "yyyy/mm/dd", "yyyy/m/d" or "yyyy-mm-dd" (blanks around
// allowed); date 0 when the text is not such a valid date. Never throws.
TDate StrToDateDef0(std::string_view text);

}  // namespace rendo::db
