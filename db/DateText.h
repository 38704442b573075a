#pragma once
// Dates as the framework's lists and headers show them, in the Gregorian
// calendar or, when the operator's era display option is on
// (EraDisplayOption, db/SystemDef.h), with the Japanese era of the era table
// (ToWareki, db/Gengo.h).
//
// `kind` chooses the era text of the era forms: 0 none (the result is then
// trimmed of blanks at both ends), 1 the era name ("平成"), 2 the era sign
// ("H"), 3 the era sign with every blank removed from the result (slash
// texts; the kanji texts take it as 2). Any other kind counts as 0.

#include <string>
#include <string_view>

#include "db/Date.h"

namespace rendo::db {

// "2011/04/01 ～ 2012/03/31"; with the era option each date is
// "<sign> yy/mm/dd" in its era ("H 23/04/01 ～ H 24/03/31").
std::string PeriodRangeText(TDate start, TDate end);

// The date in one of the slash forms:
//   "yyyy/mm/dd" "yy/mm/dd" "yyyy/mm" "yy/mm" "yyyy" "yy" "yyyy/m/d" "yy/m/d"
//   "y/m/d" "yyyy/m" "yy/m" "y/m" "y" "yy2/mm/dd".
// With the era option each gives the era text, a blank and the era year,
// month and day ("%.2d" for the doubled letters, "%2d" for the single ones;
// "yy2/mm/dd" without the blank); a format outside the list gives the date
// as "yyyy/mm/dd". Without it: "yyyy/m/d" "%4d/%2d/%2d", "yy/m/d" and
// "y/m/d" "%2d/%2d/%2d" with the two-digit year, "yyyy/m" "%4d/%2d", "yy/m"
// and "y/m/" "%2d/%2d", "yy2/mm/dd" as "yy/mm/dd", and every other format
// through FormatDate. Throws only std::bad_alloc.
std::string DateSlashText(std::string_view format, int kind, TDate date);

// The same with kanji units ("yyyy年mm月dd日", "yy年m月", "y年 m月 d日", ...);
// with the era option a format outside the list gives "yyyy年mm月dd日".
// Throws only std::bad_alloc.
std::string DateKanjiText(std::string_view format, int kind, TDate date);

// The date formatted by a picture as the product line's platform reads one
// (letters in any case):
//   y, yy     two-digit year        yyy, yyyy  four-digit year
//   m         month                 mm         month, two digits
//   mmm, mmmm "4月"                  d, dd      day, two digits
//   ddd       weekday "金"           dddd       "金曜日"
//   ddddd     "yyyy/mm/dd"           dddddd     "yyyy年m月d日"
//   e, ee     year in the era       g, gg      first letter / name of the era
//   h n s z   hour, minute, second, millisecond of the day (all zero; "hh",
//             "nn", "ss" two digits, "zzz" three)
//   / :       the date and time separators "/" and ":"
//   "..." '...'  text taken as it is
// Every other character stands for itself. Throws only std::bad_alloc.
std::string FormatDate(std::string_view format, TDate date);

}  // namespace rendo::db
