#pragma once
// The era table (newest era first) and the Japanese-era conversion.
// The data module fills the table from the system database; until then, or
// when that table is empty, the built-in eras apply.

#include <cstdint>
#include <string>
#include <vector>

#include "db/Date.h"

namespace rendo::db {

struct TGengoRec {
    std::string name;   // "令和"
    std::string sign;   // "R"
    TDate start;        // first day of the era
    int firstYear = 0;  // Gregorian year of the era's first year
};

struct TWarekiRec {
    std::string name;  // empty for no era
    std::string sign;
    std::int16_t year = 0;  // year within the era, or the Gregorian year without one
    std::int16_t month = 0;
    std::int16_t day = 0;
};

// The process-wide era table, newest first.
std::vector<TGengoRec>& GengoTable();
// Fills the table with the built-in eras (令和, 平成, 昭和, 大正, 明治).
void SetDefaultGengo();
// The era of a date by the table; date 0 gives no era and the Gregorian year.
TWarekiRec ToWareki(TDate date);
// The same against a given table (the tests and the data module use it).
TWarekiRec ToWareki(TDate date, const std::vector<TGengoRec>& table);

}  // namespace rendo::db
