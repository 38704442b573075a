#pragma once
// The rules of the calculation period for the kinds with the equity
// statement ("HJ", "RC"): the statements are only defined from the first
// month with entries, over the first half year or the whole year.

#include <cstdint>

namespace rendo::app {

struct TPeriodChoice {
    std::int32_t Stno = 0;  // first cell, 0..15
    std::int32_t Edno = 0;  // last cell, 0..15
    // The books started within the year and the choice was not already the
    // whole year: the user is told that the whole year is taken.
    bool MidYearNotice = false;
};

// The choice as leaving the calculation page corrects it: the start becomes
// `dataStartCell`; with `kaisiNo` 1 an end up to cell 7 becomes 7 (the half
// year) and a later one 15 (the year); with `kaisiNo` 2 or more the period
// becomes `dataStartCell`–15, with the notice unless it already was.
// Throws std::out_of_range for cells outside 0..15.
TPeriodChoice ApplyEquityPeriodRules(std::int32_t dataStartCell, std::int32_t kaisiNo, std::int32_t stno,
                                     std::int32_t edno);

}  // namespace rendo::app
