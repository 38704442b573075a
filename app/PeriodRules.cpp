/*
 * Corrects an equity period from its arguments alone, keeping no state; cells are checked before
 * any rule applies.
 */
#include "app/PeriodRules.h"

#include <stdexcept>

namespace rendo::app {
namespace {

constexpr std::int32_t kHalfYearCell = 7;
constexpr std::int32_t kYearCell = 15;

void CheckCell(std::int32_t cell) {
    if (cell < 0 || cell > kYearCell) throw std::out_of_range("period cell outside 0..15");
}

}  // namespace

TPeriodChoice ApplyEquityPeriodRules(std::int32_t dataStartCell, std::int32_t kaisiNo, std::int32_t stno,
                                     std::int32_t edno) {
    CheckCell(dataStartCell);
    CheckCell(stno);
    CheckCell(edno);
    TPeriodChoice c{dataStartCell, edno, false};
    if (kaisiNo <= 1) {
        // An end of 5 becomes 7, an end of 8 becomes 15.
        c.Edno = edno <= kHalfYearCell ? kHalfYearCell : kYearCell;
        return c;
    }
    // With entries from cell 4, choosing 4-15 gives no notice, but 0-15 does.
    if (!(stno == dataStartCell && edno == kYearCell)) c.MidYearNotice = true;
    c.Edno = kYearCell;
    return c;
}

}  // namespace rendo::app
