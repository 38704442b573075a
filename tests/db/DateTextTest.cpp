// ctest-labels: unit
#include "db/DateText.h"

#include "db/Gengo.h"
#include "db/SystemDef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendo::db {
namespace {

// The era table and the era option are process-wide, so each test starts from the default eras
// with the option off. A test that wants era years switches the option on in its own body.
class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultGengo();
        SetEraDisplayOption(false);
    }
    // Without this a test that switched era years on would leave them on for whatever runs next in
    // the same process.
    void TearDown() override { SetEraDisplayOption(false); }
};

const TDate kApr5{2011, 4, 5};     // 平成23年, a Tuesday
const TDate kDec25{2011, 12, 25};  // two-digit month and day
const TDate kJan9{2005, 1, 9};     // 平成17年; a year below ten in two digits
const TDate kReiwa1{2019, 6, 3};   // 令和元年: a one-digit era year

struct Case {
    const char* format;
    int kind;
    TDate date;
    const char* expected;
};

// Takes the text function as a pointer so that the slash and the kanji tables share one loop.
// EXPECT_EQ carries on after a mismatch, so one run reports every wrong row, and the streamed
// picture, kind and date tell which row it was.
void Check(const std::vector<Case>& cases, std::string (*text)(std::string_view, int, TDate)) {
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.format, c.kind, c.date), c.expected)
            << "format \"" << c.format << "\" kind " << c.kind << " date " << c.date.Year() << "/" << c.date.Month()
            << "/" << c.date.Day();
    }
}

TEST_F(DateTextTest, PeriodRange) {
    EXPECT_EQ(PeriodRangeText(TDate(2011, 4, 1), TDate(2012, 3, 31)), "2011/04/01 ～ 2012/03/31");
    // Each date as the picture "yyyy/mm/dd" writes it, the empty date and
    // years of fewer digits included.
    for (const TDate d : {TDate(), TDate(999, 1, 2), TDate(1989, 1, 8), TDate(2019, 12, 31), TDate(9999, 12, 31)})
        EXPECT_EQ(PeriodRangeText(d, TDate(2000, 10, 10)), FormatDate("yyyy/mm/dd", d) + " ～ 2000/10/10");
    SetEraDisplayOption(true);
    // A 平成 year is the calendar year less 1988: 2011 gives 23 and 2012 gives 24.
    EXPECT_EQ(PeriodRangeText(TDate(2011, 4, 1), TDate(2012, 3, 31)), "H 23/04/01 ～ H 24/03/31");
    // A fiscal year across the change of era shows each date in its own era.
    EXPECT_EQ(PeriodRangeText(TDate(2019, 4, 1), TDate(2020, 3, 31)), "H 31/04/01 ～ R 02/03/31");
}

// A single m or d is padded with a blank to two places, so 4 becomes " 4" while 12 stays as it is.
// Two pictures differ from that and are pinned here: "y/m" pads nothing, and "y/m/" pads but loses
// its last slash.
TEST_F(DateTextTest, SlashWithoutEra) {
    Check(
        {
            {"yyyy/m/d", 2, kApr5, "2011/ 4/ 5"},
            {"yy/m/d", 2, kApr5, "11/ 4/ 5"},
            {"y/m/d", 1, kJan9, " 5/ 1/ 9"},
            {"yyyy/m", 0, kDec25, "2011/12"},
            {"yy/m", 2, kApr5, "11/ 4"},
            {"y/m/", 2, kJan9, " 5/ 1"},
            {"yy2/mm/dd", 2, kApr5, "11/04/05"},
            // Every other picture formats the date itself, the kind is not used.
            {"yyyy/mm/dd", 1, kApr5, "2011/04/05"},
            {"yy/mm/dd", 0, kJan9, "05/01/09"},
            {"yyyy/mm", 2, kApr5, "2011/04"},
            {"y/m", 2, kApr5, "11/4"},
            {"yyyy", 3, kApr5, "2011"},
            {"m/d", 0, kDec25, "12/25"},
        },
        DateSlashText);
}

// Kind 1 puts the era name before the year and kind 2 its letter, each followed by a blank; kind 3
// gives the letter with the blanks removed, and kind 0 the bare number. For year 1, "y" with kind
// 2 gives "R  1": one blank separates, the other pads the number. "yy2" leaves out the separating
// blank.
TEST_F(DateTextTest, SlashWithEra) {
    SetEraDisplayOption(true);
    Check(
        {
            {"yyyy/mm/dd", 2, kApr5, "H 23/04/05"},
            {"yy/mm/dd", 1, kApr5, "平成 23/04/05"},
            {"yyyy/mm/dd", 0, kApr5, "23/04/05"},
            {"yyyy/mm/dd", 3, kApr5, "H23/04/05"},
            {"yyyy/mm", 2, kJan9, "H 17/01"},
            {"yy/mm", 1, kReiwa1, "令和 01/06"},
            {"yyyy", 2, kApr5, "H 23"},
            {"yy", 0, kReiwa1, "01"},
            {"yyyy/m/d", 2, kApr5, "H 23/ 4/ 5"},
            {"yy/m/d", 3, kApr5, "H23/4/5"},
            {"y/m/d", 0, kReiwa1, "1/ 6/ 3"},
            {"yyyy/m", 1, kDec25, "平成 23/12"},
            {"yy/m", 2, kApr5, "H 23/ 4"},
            {"y/m", 3, kReiwa1, "R1/6"},
            {"y", 2, kReiwa1, "R  1"},
            {"y", 0, kReiwa1, "1"},
            {"yy2/mm/dd", 2, kApr5, "H23/04/05"},
            {"yy2/mm/dd", 1, kReiwa1, "令和01/06/03"},
            // An unknown kind shows no era text.
            {"yyyy/mm/dd", 7, kApr5, "23/04/05"},
            // A picture without an era form gives the plain date.
            {"m/d", 2, kApr5, "2011/04/05"},
            {"y/m/", 2, kApr5, "2011/04/05"},
        },
        DateSlashText);
}

// "yyyy年m月" pads the month to two places, while "yyyy年 m月" keeps the blank of the picture whatever
// the month. April reads " 4月" under both, so only the December rows (" 12月" against "12月") tell
// the two apart.
TEST_F(DateTextTest, KanjiWithoutEra) {
    Check(
        {
            {"yyyy年m月d日", 2, kApr5, "2011年 4月 5日"},
            {"yy年m月d日", 2, kApr5, "11年 4月 5日"},
            {"y年m月d日", 1, kJan9, " 5年 1月 9日"},
            {"yyyy年m月", 0, kDec25, "2011年12月"},
            {"yy年m月", 2, kJan9, "05年 1月"},
            {"y年m月", 2, kApr5, "11年 4月"},
            {"yyyy年 m月 d日", 2, kApr5, "2011年 4月 5日"},
            {"yyyy年 m月 d日", 2, kDec25, "2011年 12月 25日"},
            {"yyyy年 m月", 2, kDec25, "2011年 12月"},
            {"yy年 m月 d日", 2, kJan9, "05年 1月 9日"},
            {"y年 m月 d日", 2, kDec25, "11年 12月 25日"},
            {"yy年 m月", 2, kJan9, "05年 1月"},
            {"y年 m月", 2, kDec25, "11年 12月"},
            {"yyyy年mm月dd日", 2, kApr5, "2011年04月05日"},
            {"yyyy年 mm月", 1, kApr5, "2011年 04月"},
        },
        DateKanjiText);
}

// The year of "yyyy年mm月dd日" is filled with a zero, that of "yyyy年m月d日" with a blank, which is why
// 令和 stands two blanks before the 1. Kind 0 has no blank in front at all. The picture "y" gains a
// 年 that it does not contain.
TEST_F(DateTextTest, KanjiWithEra) {
    SetEraDisplayOption(true);
    Check(
        {
            {"yyyy年mm月dd日", 2, kApr5, "H 23年04月05日"},
            {"yy年mm月dd日", 1, kApr5, "平成 23年04月05日"},
            {"yyyy年mm月dd日", 0, kReiwa1, "01年06月03日"},
            {"yyyy年mm月", 1, kDec25, "平成 23年12月"},
            {"yy年mm月", 2, kJan9, "H 17年01月"},
            {"yyyy年", 1, kReiwa1, "令和 01年"},
            {"yy年", 0, kApr5, "23年"},
            {"yyyy年m月d日", 1, kReiwa1, "令和  1年 6月 3日"},
            {"yy年m月d日", 2, kDec25, "H 23年12月25日"},
            {"y年m月d日", 0, kReiwa1, "1年 6月 3日"},
            {"yyyy年m月", 2, kApr5, "H 23年 4月"},
            {"y年m月", 1, kReiwa1, "令和  1年 6月"},
            {"y", 1, kApr5, "平成 23年"},
            {"yyyy年 m月 d日", 2, kDec25, "H 23年 12月 25日"},
            {"yy年 m月 d日", 1, kReiwa1, "令和  1年 6月 3日"},
            {"y年 m月", 2, kApr5, "H 23年 4月"},
            {"yyyy年 mm月 dd日", 2, kApr5, "H 23年 04月 05日"},
            {"yy年 mm月 dd日", 0, kReiwa1, "01年 06月 03日"},
            {"yyyy年 mm月", 1, kJan9, "平成 17年 01月"},
            // The kanji texts know no blank removal: kind 3 is the sign.
            {"yyyy年m月d日", 3, kApr5, "H 23年 4月 5日"},
            // A picture without an era form gives the plain date.
            {"m月d日", 2, kApr5, "2011年04月05日"},
        },
        DateKanjiText);
}

// Runs outside the fixture, so it loads the eras itself; "gge" and "gee" depend on them. Minutes
// are "nn" because "mm" is the month, and a plain date gives zeros for the time. Quoted text is
// copied without its quotes, even when the closing quote is missing.
TEST(FormatDateTest, Pictures) {
    SetDefaultGengo();
    struct Pic {
        const char* format;
        const char* expected;
    };
    const Pic pics[] = {
        {"yyyy/mm/dd", "2011/04/05"},
        {"YYYY/MM/DD", "2011/04/05"},
        {"yy/m/d", "11/4/5"},
        {"y", "11"},
        {"yyy", "2011"},
        {"mmm", "4月"},
        {"mmmm", "4月"},
        {"ddd", "火"},
        {"dddd", "火曜日"},
        {"ddddd", "2011/04/05"},
        {"dddddd", "2011年4月5日"},
        {"gge年", "平成23年"},
        {"gee", "平23"},
        {"yyyy'y'mm\"m\"", "2011y04m"},
        {"hh:nn:ss", "00:00:00"},
        {"yyyy年mm月dd日", "2011年04月05日"},
        {"'unclosed", "unclosed"},
        {"", ""},
    };
    for (const Pic& p : pics) {
        EXPECT_EQ(FormatDate(p.format, kApr5), p.expected) << p.format;
    }
    // The weekday over a week, from a known Sunday.
    const char* week[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        // Steps by serial number, so i is both the offset in days and the index of the name: i = 2
        // is 2024/3/5, 火.
        EXPECT_EQ(FormatDate("ddd", TDate::FromSerial(TDate(2024, 3, 3).Serial() + i)), week[i]);
    }
    // These are serials 0 and -6. In C++ a remainder takes the sign of the dividend, so a weekday
    // taken as a plain serial % 7 would go wrong below zero.
    EXPECT_EQ(FormatDate("ddd", TDate(1899, 12, 30)), "土");
    EXPECT_EQ(FormatDate("ddd", TDate(1899, 12, 24)), "日");
}

}  // namespace
}  // namespace rendo::db
