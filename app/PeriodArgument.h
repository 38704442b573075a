#pragma once
// The calculation period as rendo-export's --period takes it, and the
// period cells it stands for in a dataset's fiscal year.
//
// Forms (read by ParsePeriodArgument):
//   FIRST-LAST         period cells 0..15 as the period panel numbers them
//                      ("0-15", "4-7"); FIRST not after LAST
//   year               the whole fiscal year from the first month with entries
//   first-half         the first half year from the first month with entries
//                      to its closing-adjustment cell 7
//   YYYY-MM..YYYY-MM   months as the period panel labels them (by the month
//                      of their closing date), e.g. "2023-04..2024-03";
//                      "YYYY-MM" alone is that one month
//
// A month's cells take in the adjustment cell that follows it (a quarter's
// third month also takes its adjustment cell), and the last month of the
// year takes the year's closing cell, so "2023-04..2023-09" of a year from
// April is cells 0-7 and "2023-04..2024-03" cells 0-15. Months need the
// dataset's fiscal year, so the cells are worked out once the dataset is
// open (PeriodCells); the period rules of the kind then apply to them as to
// cells typed directly.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/Date.h"

namespace rendo::app {

struct TPeriodArgument {
    enum class TForm { Cells, Year, FirstHalf, Months };
    TForm Form = TForm::Cells;
    std::int32_t FirstCell = 0, LastCell = 0;  // TForm::Cells
    int FirstYear = 0, FirstMonth = 0;         // TForm::Months
    int LastYear = 0, LastMonth = 0;
    std::string Text;  // as given

    friend bool operator==(const TPeriodArgument&, const TPeriodArgument&) = default;
};

// Reads one of the forms above; nullopt with `error` set (what is wrong, in
// English, to follow the option's name) for any other text. Never throws apart from
// std::bad_alloc.
std::optional<TPeriodArgument> ParsePeriodArgument(std::string_view text, std::string& error);

// What the cells of a period depend on: the dataset's fiscal year as the
// opened dataset gives it (TACCINF).
struct TFiscalYearCells {
    db::TDate Kishu;                     // start of the year
    std::int32_t Sime = 0;               // closing day, 99 = month end
    std::int32_t KimatuMonthIndex = 11;  // months from the year start to its last month
    std::int32_t DataStartCell = 0;      // cell of the first month with entries
    std::int32_t DataEndCell = 15;       // the year's closing cell
};

struct TCellRange {
    std::int32_t First = 0, Last = 0;
    friend bool operator==(const TCellRange&, const TCellRange&) = default;
};

// The period does not fit the dataset's fiscal year; what() is the
// message shown to the user.
class EPeriodOutsideYear : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cells of `period` in the fiscal year `year`. Throws
// EPeriodOutsideYear for a month outside the year, a range whose last month
// comes before its first, and a first half the year does not have (a year
// that ends before the half-year closing, or books that begin after it).
TCellRange PeriodCells(const TPeriodArgument& period, const TFiscalYearCells& year);

}  // namespace rendo::app
