/*
 * Does the date arithmetic of the accounting calendar and reads and writes the stored text forms
 * of dates and amounts. Month arithmetic goes through ShiftMonths, which throws when the year
 * leaves 1..9999; PeriodCell rests on MonthsBetween, and that on MonthEndDate, so the exception
 * passes up through all of them. The text readers instead answer bad input with a zero value. No
 * state is kept between calls.
 */
#include "db/DateUtil.h"

#include "platform/Text.h"

#include <cstdio>
#include <stdexcept>

namespace rendo::db {

namespace {

constexpr const char* kBadCell = "期間セルの番号が正しくありません。";

void CheckCell(int cell) {
    if (cell < 0 || cell >= kPeriodCellCount) throw std::out_of_range(kBadCell);
}

bool IsValidSime(int sime) { return (sime >= 1 && sime <= 28) || sime == 99; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned DaysInMonth(int year, unsigned month) {
    using namespace std::chrono;
    return static_cast<unsigned>((std::chrono::year{year} / std::chrono::month{month} / last).day());
}

// The first of the month n months after the date's month, as year and month.
struct YearMonth {
    int year;
    unsigned month;
};

// Turns the date into one running month number, adds n and splits the sum again. 2011/03 with n =
// -3 gives 2011 * 12 + 2 - 3 = 24131, which is year 2010 with remainder 11, so December 2010.
YearMonth ShiftMonths(TDate date, int n) {
    // In 64 bits: n comes from callers and may be any int.
    const long long index = static_cast<long long>(date.Year()) * 12 + (date.Month() - 1) + n;
    long long y = index / 12;
    long long m = index % 12;
    // Integer division rounds toward zero, so a negative index leaves a negative remainder; this
    // brings it back into 0..11 and lowers the year to match.
    if (m < 0) {
        m += 12;
        y -= 1;
    }
    if (y < 1 || y > 9999) throw std::invalid_argument("日付が範囲を超えました。");
    return {static_cast<int>(y), static_cast<unsigned>(m + 1)};
}

// Reads 1..maxDigits digits at s[pos], advancing pos; -1 when there are none.
int ReadNumber(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
    int value = 0;
    std::size_t n = 0;
    while (pos < s.size() && IsDigit(s[pos]) && n < maxDigits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    // Fewer than minDigits digits give -1, though pos has already moved past those read. The
    // callers here allow at most four digits, so value cannot overflow.
    return n >= minDigits ? value : -1;
}

}  // namespace

int MonthOfCell(int cell) {
    CheckCell(cell);
    return kMonthOfCell[static_cast<std::size_t>(cell)];
}

bool IsAdjustmentCell(int cell) {
    CheckCell(cell);
    return cell % 4 == 3;
}

int MonthIndexOfCell(int cell) { return IsAdjustmentCell(cell) ? -1 : MonthOfCell(cell) - 1; }

int PeriodCellOfMonthIndex(int monthIndex) {
    if (monthIndex < 0 || monthIndex > 11) return -1;
    // Adds one for each adjustment period already passed: index 3 gives 3 + 1 + 1 = 5, since
    // period 4 is the first quarter's adjustment.
    return monthIndex + 1 + monthIndex / 3;
}

int PeriodOfMonth(int month) {
    if (month < 1 || month > 12) return 0;
    return month - 1 + (month - 1) / 3;
}

// Year and month are settled before the day is clamped, so an impossible date is never built:
// 2011/01/31 plus one month gives 2011/02/28.
TDate AddMonthsClamped(int n, TDate date) {
    const YearMonth ym = ShiftMonths(date, n);
    const unsigned last = DaysInMonth(ym.year, ym.month);
    const unsigned day = date.Day();
    return TDate(ym.year, ym.month, day > last ? last : day);
}

// With closing day 20 and n = 0, 2011/04/20 stays in April while 2011/04/21 gives 2011/05/20.
// Closing days 1..28 exist in every month, so only 99 needs the month's length.
TDate MonthEndDate(int n, int sime, TDate date) {
    if (!IsValidSime(sime)) return date;
    // For 99 no day is past the closing day.
    const int months = (sime != 99 && date.Day() > static_cast<unsigned>(sime)) ? n + 1 : n;
    const YearMonth ym = ShiftMonths(date, months);
    const unsigned day = sime == 99 ? DaysInMonth(ym.year, ym.month) : static_cast<unsigned>(sime);
    return TDate(ym.year, ym.month, day);
}

// Compares closing dates, not the dates themselves. With closing day 20, 2011/05/21 counts as June
// and 2011/04/20 as April, which makes two months.
int MonthsBetween(int sime, TDate later, TDate earlier) {
    const TDate a = MonthEndDate(0, sime, later);
    const TDate b = MonthEndDate(0, sime, earlier);
    return 12 * (a.Year() - b.Year()) + (static_cast<int>(a.Month()) - static_cast<int>(b.Month()));
}

int PeriodCell(int sime, bool quarter, TDate d1, TDate d2, TDate base) {
    const int m2 = MonthsBetween(sime, d2, base);
    const int m1 = MonthsBetween(sime, d1, base);
    const int m = m1 < m2 ? m1 : m2;
    // Stands before the range check, so equal dates give 16 whichever month they lie in.
    if (quarter && d2 == d1) return 16;
    // With base 2011/04/01, closing day 99 and the range 2011/06/01 to 2011/06/30, m is 2: period
    // 3, or 4 when quarter is set.
    const bool quarterEnd = quarter && (m == 2 || m == 5 || m == 8 || m == 11);
    if (m < 0 || m > 11) return -1;
    return PeriodCellOfMonthIndex(m) + (quarterEnd ? 1 : 0);
}

unsigned DayOfDate(TDate date) { return date.Day(); }

TDate ParseYYMMDD(std::string_view text, int century) {
    if (text.size() != 6) return TDate{};
    for (const char c : text) {
        if (!IsDigit(c)) return TDate{};
    }
    const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const auto d = TDate::Make(century + two(0), static_cast<unsigned>(two(2)), static_cast<unsigned>(two(4)));
    return d ? *d : TDate{};
}

std::string DateToText(int kind, TDate date) { return DateToText(kind, TDateTime{date}); }

std::string DateToText(int kind, const TDateTime& when) {
    if (when.date.IsZero()) return {};
    const int y = when.date.Year();
    const unsigned m = when.date.Month();
    const unsigned d = when.date.Day();
    char buf[32];
    if (kind == 2) {
        std::snprintf(buf, sizeof buf, "%02d/%02u/%02u", y % 100, m, d);
    } else if (kind == 4) {
        std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", y, m, d);
    } else {
        std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d", y, m, d, when.hour, when.minute);
    }
    return buf;
}

Currency StrToCurrDef0(std::string_view text) {
    const auto value = Currency::Parse(text);
    if (!value) return Currency{};
    // Parsing can succeed where rounding still overflows, so the exception is caught here to keep
    // the promise of returning 0.
    try {
        return RoundCurrency(Rounding::HalfAwayFromZero, *value);
    } catch (const ECurrencyOverflow&) {
        // Within half a unit of the range's edge: no whole amount fits.
        return Currency{};
    }
}

TDate StrToDateDef0(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && platform::IsBlankChar(text[b])) ++b;
    while (e > b && platform::IsBlankChar(text[e - 1])) --e;
    const std::string_view s = text.substr(b, e - b);

    std::size_t pos = 0;
    const int y = ReadNumber(s, pos, 4, 4);
    // The year needs exactly four digits: a fifth would stand where the separator must be and so
    // gives date 0.
    if (y < 0 || pos >= s.size() || (s[pos] != '/' && s[pos] != '-')) return TDate{};
    const char sep = s[pos++];
    const int m = ReadNumber(s, pos, 1, 2);
    if (m < 0 || pos >= s.size() || s[pos] != sep) return TDate{};
    ++pos;
    const int d = ReadNumber(s, pos, 1, 2);
    // Text left over after the day rejects the whole input; a time of day after the date is not
    // skipped.
    if (d < 0 || pos != s.size()) return TDate{};
    const auto date = TDate::Make(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    return date ? *date : TDate{};
}

}  // namespace rendo::db
