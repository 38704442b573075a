#include "db/Gengo.h"

namespace rendo::db {

namespace {

// The eras the product knows without its system database, newest first.
struct BuiltInEra {
    const char* name;
    const char* sign;
    int year;
    unsigned month, day;
};

constexpr BuiltInEra kBuiltInEras[] = {
    {"令和", "R", 2019, 5, 1},  {"平成", "H", 1989, 1, 8}, {"昭和", "S", 1926, 12, 25},
    {"大正", "T", 1912, 7, 30}, {"明治", "M", 1868, 9, 8},
};

std::vector<TGengoRec> BuiltInTable() {
    std::vector<TGengoRec> table;
    for (const auto& era : kBuiltInEras) {
        table.push_back({era.name, era.sign, TDate(era.year, era.month, era.day), era.year});
    }
    return table;
}

}  // namespace

std::vector<TGengoRec>& GengoTable() {
    // Built-in until the data module loads the installation's own table, so
    // that a date shown before logon still gets its era.
    static std::vector<TGengoRec> table = BuiltInTable();
    return table;
}

void SetDefaultGengo() { GengoTable() = BuiltInTable(); }

TWarekiRec ToWareki(TDate date) { return ToWareki(date, GengoTable()); }

TWarekiRec ToWareki(TDate date, const std::vector<TGengoRec>& table) {
    TWarekiRec rec;
    const auto ymd = date.Ymd();
    const int year = static_cast<int>(ymd.year());
    rec.year = static_cast<std::int16_t>(year);
    rec.month = static_cast<std::int16_t>(static_cast<unsigned>(ymd.month()));
    rec.day = static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()));
    if (date.Serial() <= 0) return rec;
    // A date older than every era keeps the oldest one with a year of zero or
    // below, as the product shows it; no book of this program goes back there.
    for (const auto& era : table) {
        rec.name = era.name;
        rec.sign = era.sign;
        rec.year = static_cast<std::int16_t>(year - era.firstYear + 1);
        if (!(era.start > date)) break;
    }
    return rec;
}

}  // namespace rendo::db
