/*
 * Renders dates as text by two routes. DateSlashText and DateKanjiText read the era option first:
 * when it is on, the whole format is looked up in an era table and an unknown one falls back to a
 * full Gregorian date; when it is off, a Gregorian table is tried and other formats go to
 * FormatDate, which interprets a picture run by run. Many table layouts pad with blanks, which
 * FormatDate's number fields do not do. PeriodRangeText joins two dates under the same option.
 */
#include "db/DateText.h"

#include "db/Gengo.h"
#include "db/SystemDef.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

namespace rendo::db {

namespace {

// One form of the lists: the formats that select it and the layout that
// renders it. The layouts are fixed here; an era layout takes the era text
// and then year, month and day, a Gregorian one year, month and day (fields
// it does not show are ignored).
struct Form {
    // An initializer_list does not own its elements. These stay valid because the tables that hold
    // them are static; a Form filled inside a function and returned would dangle.
    std::initializer_list<std::string_view> formats;
    const char* layout;
};

enum class YearKind { Full, TwoDigit };

struct PlainForm {
    std::initializer_list<std::string_view> formats;
    const char* layout;
    // The layout alone cannot shorten a year: "%2d" would print 2024 in full, so PlainFormText
    // reduces it to 24 first when this says TwoDigit.
    YearKind year;
};

// "%.2d" pads with zeros and "%2d" with a blank. Era years are short, so "yyyy" and "yy" share a
// row. The "yy2" row differs from the first one by having no blank between era and year.
const Form kSlashEraForms[] = {
    {{"yyyy/mm/dd", "yy/mm/dd"}, "%s %.2d/%.2d/%.2d"},
    {{"yyyy/mm", "yy/mm"}, "%s %.2d/%.2d"},
    {{"yyyy", "yy"}, "%s %.2d"},
    {{"yyyy/m/d", "yy/m/d", "y/m/d"}, "%s %2d/%2d/%2d"},
    {{"yyyy/m", "yy/m", "y/m"}, "%s %2d/%2d"},
    {{"y"}, "%s %2d"},
    {{"yy2/mm/dd"}, "%s%.2d/%.2d/%.2d"},
};

// Blank-padded forms: 2024-03-05 under "yyyy/m/d" gives "2024/ 3/ 5", while FormatDate would give
// "2024/3/5". Formats with "mm" and "dd" have no row here and reach FormatDate, which pads with
// zeros.
const PlainForm kSlashPlainForms[] = {
    {{"yyyy/m/d"}, "%4d/%2d/%2d", YearKind::Full},
    {{"yy/m/d", "y/m/d"}, "%2d/%2d/%2d", YearKind::TwoDigit},
    {{"yyyy/m"}, "%4d/%2d", YearKind::Full},
    // "y/m/" with its trailing slash is the form the product line's callers
    // pass; a plain "y/m" goes through FormatDate like any other picture.
    {{"yy/m", "y/m/"}, "%2d/%2d", YearKind::TwoDigit},
};

const Form kKanjiEraForms[] = {
    {{"yyyy年mm月dd日", "yy年mm月dd日"}, "%s %.2d年%.2d月%.2d日"},
    {{"yyyy年mm月", "yy年mm月"}, "%s %.2d年%.2d月"},
    {{"yyyy年", "yy年"}, "%s %.2d年"},
    {{"yyyy年m月d日", "yy年m月d日", "y年m月d日"}, "%s %2d年%2d月%2d日"},
    {{"yyyy年m月", "yy年m月", "y年m月"}, "%s %2d年%2d月"},
    {{"y"}, "%s %2d年"},
    {{"yyyy年 m月 d日", "yy年 m月 d日", "y年 m月 d日"}, "%s %2d年 %d月 %d日"},
    {{"yyyy年 m月", "yy年 m月", "y年 m月"}, "%s %2d年 %d月"},
    {{"yyyy年 mm月 dd日", "yy年 mm月 dd日"}, "%s %.2d年 %.2d月 %.2d日"},
    {{"yyyy年 mm月", "yy年 mm月"}, "%s %.2d年 %.2d月"},
};

// A blank in the format changes the padding: October is "2024年10月" under "yyyy年m月" but "2024年 10月"
// under "yyyy年 m月". For a one-digit month both read the same.
const PlainForm kKanjiPlainForms[] = {
    {{"yyyy年m月d日"}, "%4d年%2d月%2d日", YearKind::Full},
    {{"yy年m月d日", "y年m月d日"}, "%2d年%2d月%2d日", YearKind::TwoDigit},
    {{"yyyy年m月"}, "%4d年%2d月", YearKind::Full},
    {{"yy年m月", "y年m月"}, "%.2d年%2d月", YearKind::TwoDigit},
    {{"yyyy年 m月 d日"}, "%4d年 %d月 %d日", YearKind::Full},
    {{"yyyy年 m月"}, "%4d年 %d月", YearKind::Full},
    {{"yy年 m月 d日", "y年 m月 d日"}, "%.2d年 %d月 %d日", YearKind::TwoDigit},
    {{"yy年 m月", "y年 m月"}, "%.2d年 %d月", YearKind::TwoDigit},
};

constexpr std::string_view kSlashFallback = "yyyy/mm/dd";
constexpr std::string_view kKanjiFallback = "yyyy年mm月dd日";

// printf with one of the fixed layouts above; never a caller's text.
__attribute__((format(printf, 1, 2))) std::string Print(const char* layout, ...) {
    char buffer[256];
    va_list args;
    va_start(args, layout);
    const int n = std::vsnprintf(buffer, sizeof buffer, layout, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the length the full text would need, which can exceed the buffer. Taking
    // it unclamped would read past the end, so a longer text is cut to the bytes written, without
    // the final zero.
    return std::string(buffer,
                       static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

// The same for a layout chosen from the tables; -Wformat cannot see through
// the table, so the two argument shapes get their own function.
std::string PrintEra(const char* layout, const std::string& era, int year, int month, int day) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, layout, era.c_str(), year, month, day);
#pragma GCC diagnostic pop
    if (n < 0) return {};
    return std::string(buffer,
                       static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

std::string PrintPlain(const char* layout, int year, int month, int day) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, layout, year, month, day);
#pragma GCC diagnostic pop
    if (n < 0) return {};
    return std::string(buffer,
                       static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

// Compares whole formats, case included, so "YYYY/M/D" finds no row even though FormatDate reads
// letters in either case. The result points into the table passed in; nullptr means no row
// matched.
template <typename Row, std::size_t N>
const Row* Find(const Row (&rows)[N], std::string_view format) {
    for (const Row& row : rows) {
        for (const std::string_view f : row.formats) {
            if (f == format) return &row;
        }
    }
    return nullptr;
}

std::string RemoveBlanks(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

std::string EraText(int kind, const TWarekiRec& era) {
    switch (kind) {
        case 1: return era.name;
        case 2:
        case 3: return era.sign;
        default: return {};
    }
}

// The era form of a date, finished as its kind asks.
std::string EraForm(const Form& form, int kind, TDate date, bool slash) {
    const TWarekiRec era = ToWareki(date);
    std::string text = PrintEra(form.layout, EraText(kind, era), era.year, era.month, era.day);
    // Kind 3 differs from kind 2 here alone, and in slash forms alone: with sign "S", "S  6/ 4/ 5"
    // becomes "S6/4/5". In kanji forms the blanks stay.
    if (kind == 3 && slash) return RemoveBlanks(std::move(text));
    // Other kinds have an empty era text, so the layout's blank after it would otherwise lead the
    // result.
    if (kind != 1 && kind != 2 && kind != 3) return std::string(platform::Trim(text, platform::kSpace));
    return text;
}

std::string PlainFormText(const PlainForm& form, TDate date) {
    const int year = date.Year();
    const int shown = form.year == YearKind::Full ? year : year % 100;
    return PrintPlain(form.layout, shown, static_cast<int>(date.Month()), static_cast<int>(date.Day()));
}

constexpr const char* kWeekdayShort[] = {"日", "月", "火", "水", "木", "金", "土"};
constexpr const char* kWeekdayLong[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

// Counts how often the letter at `at` repeats, ignoring ASCII case, so "yyYY" is one run of 4.
// `at` must lie inside the format. The result is at least 1, which keeps FormatDate's loop moving.
std::size_t RunLength(std::string_view format, std::size_t at) {
    const char c = platform::AsciiLower(format[at]);
    std::size_t n = 1;
    while (at + n < format.size() && platform::AsciiLower(format[at + n]) == c) ++n;
    return n;
}

// Appends `value` with at least `digits` digits, zeros in front ("%0*d").
void AppendNumber(std::string& out, int value, int digits) {
    // The printf width counts the minus sign, so -5 with 4 digits gives "-005"; the zero filling
    // below would put the zeros before the sign.
    if (value < 0) {
        out += Print("%0*d", digits, value);
        return;
    }
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto length = static_cast<int>(end - buffer);
    // `digits` is a minimum: 7 with 2 digits gives "07", while 2024 with 2 digits stays "2024".
    // The max keeps a longer number from yielding a negative count, which would convert to a huge
    // size.
    out.append(static_cast<std::size_t>(std::max(0, digits - length)), '0');
    out.append(buffer, end);
}

std::string Number(int value, int digits) {
    std::string out;
    AppendNumber(out, value, digits);
    return out;
}

// Appends the date as FormatDate("yyyy/mm/dd") writes it.
void AppendSlashDate(std::string& out, TDate date) {
    const std::chrono::year_month_day ymd = date.Ymd();
    AppendNumber(out, static_cast<int>(ymd.year()), 4);
    out += '/';
    AppendNumber(out, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
    out += '/';
    AppendNumber(out, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
}

// The first character (UTF-8) of a text.
std::string FirstChar(const std::string& text) {
    if (text.empty()) return {};
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length of a UTF-8 character: 令 starts with 0xE4 and takes 3 bytes.
    // Taking text[0] alone would cut it apart.
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, len);
}

}  // namespace

// Date 0 gets no special treatment and prints as 1899-12-30; a caller that wants an empty text for
// it must test IsZero first.
std::string FormatDate(std::string_view format, TDate date) {
    const int year = date.Year();
    const int month = static_cast<int>(date.Month());
    const int day = static_cast<int>(date.Day());
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Quoted text is copied without its quotes and is not interpreted: 'y'yy gives "y24" for
        // 2024. A quote that is never closed takes the rest of the format.
        if (c == '"' || c == '\'') {
            const auto close = format.find(c, i + 1);
            const auto end = close == std::string_view::npos ? format.size() : close;
            out += format.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? format.size() : close + 1;
            continue;
        }
        const std::size_t n = RunLength(format, i);
        switch (platform::AsciiLower(c)) {
            // One or two letters give two digits, three or more give at least four: 2024 is "24"
            // or "2024".
            case 'y': out += n <= 2 ? Number(year % 100, 2) : Number(year, 4); break;
            case 'm':
                if (n == 1)
                    out += Number(month, 1);
                else if (n == 2)
                    out += Number(month, 2);
                else
                    out += Number(month, 1) + "月";
                break;
            case 'd':
                if (n == 1)
                    out += Number(day, 1);
                else if (n == 2)
                    out += Number(day, 2);
                else if (n == 3 || n == 4) {
                    // 1899-12-30, the serial origin, was a Saturday.
                    const int weekday = static_cast<int>(((date.Serial() % 7) + 7 + 6) % 7);
                    // Serial 0 gives 13 % 7 = 6, Saturday. The added 7 keeps the index from going
                    // negative before the origin: serial -1 gives 12 % 7 = 5, Friday.
                    out += n == 3 ? kWeekdayShort[weekday] : kWeekdayLong[weekday];
                } else if (n == 5)
                    out += FormatDate("yyyy/mm/dd", date);
                else
                    out += FormatDate("yyyy年m月d日", date);
                break;
            case 'e': {
                const TWarekiRec era = ToWareki(date);
                out += Number(era.year, n >= 2 ? 2 : 1);
                break;
            }
            case 'g': {
                const TWarekiRec era = ToWareki(date);
                out += n >= 2 ? era.name : FirstChar(era.name);
                break;
            }
            // A TDate has no time of day, so the time letters print zeros.
            case 'h':
            case 'n':
            case 's': out += Number(0, n >= 2 ? 2 : 1); break;
            case 'z': out += Number(0, n >= 3 ? 3 : 1); break;
            // Copies the original bytes, so letter case survives. Kanji pass through here too, as
            // runs of UTF-8 bytes that match no letter.
            default: out.append(format.substr(i, n)); break;
        }
        i += n;
    }
    return out;
}

std::string PeriodRangeText(TDate start, TDate end) {
    if (!EraDisplayOption()) {
        // The list's every row: without the format's parsing.
        std::string out;
        // Two ten-byte dates and a five-byte separator make 25 bytes, so ordinary years fit
        // without growing the string.
        out.reserve(32);
        AppendSlashDate(out, start);
        out += " ～ ";
        AppendSlashDate(out, end);
        return out;
    }
    // Each end is converted on its own, so a period that crosses an era change shows two different
    // signs.
    const auto one = [](TDate date) {
        const TWarekiRec era = ToWareki(date);
        return PrintEra("%s %.2d/%.2d/%.2d", era.sign, era.year, era.month, era.day);
    };
    return one(start) + " ～ " + one(end);
}

std::string DateSlashText(std::string_view format, int kind, TDate date) {
    if (EraDisplayOption()) {
        const Form* form = Find(kSlashEraForms, format);
        // The caller's format is dropped on a miss, so even a short one such as "mm/dd" yields the
        // full date.
        return form != nullptr ? EraForm(*form, kind, date, true) : FormatDate(kSlashFallback, date);
    }
    if (const PlainForm* form = Find(kSlashPlainForms, format)) return PlainFormText(*form, date);
    // FormatDate would take the 2 as literal text and write "242/03/05" for 2024-03-05. The marker
    // concerns era spacing, so it is removed here.
    if (format == "yy2/mm/dd") return FormatDate("yy/mm/dd", date);
    return FormatDate(format, date);
}

// Works like DateSlashText but with the kanji tables and without a "yy2" case. `kind` has no
// effect while the era option is off.
std::string DateKanjiText(std::string_view format, int kind, TDate date) {
    if (EraDisplayOption()) {
        const Form* form = Find(kKanjiEraForms, format);
        return form != nullptr ? EraForm(*form, kind, date, false) : FormatDate(kKanjiFallback, date);
    }
    if (const PlainForm* form = Find(kKanjiPlainForms, format)) return PlainFormText(*form, date);
    return FormatDate(format, date);
}

}  // namespace rendo::db
