// The calculation page's correction of a choice on the period panel for the
// equity kinds: the panel as the page sets it up (the start fixed), a click
// or keys, then the half-year / whole-year rules.
#include <gtest/gtest.h>

#include "app/PeriodPanelRules.h"

namespace rendo::app {
namespace {

using controls::TKikanPanelModel;
using db::TDate;

struct PanelCase {
    const char* name;
    int kaisiNo;       // first month with entries, 1..12
    TDate firstEntry;  // its date in a year from April
    int click;         // cell clicked, -1: keys "Right, Right, Enter" instead
    int stno, edno;
    bool notice;
};

TEST(PeriodPanelRulesTest, ClickThenEquityRules) {
    const TDate april(2024, 4, 1);
    const TDate july(2024, 7, 1);  // month 4 → cell 4
    const PanelCase cases[] = {
        {"4th month: first half", 1, april, 4, 0, 7, false},
        {"the half year's adjustment cell: first half", 1, april, 7, 0, 7, false},
        {"7th month: whole year", 1, april, 8, 0, 15, false},
        {"9th month: whole year", 1, april, 10, 0, 15, false},
        {"the closing cell: whole year", 1, april, 15, 0, 15, false},
        {"keys choose like a click", 1, april, -1, 0, 7, false},
        {"mid-year start: any choice becomes the whole year", 4, july, 6, 4, 15, true},
        {"mid-year start: the whole year already", 4, july, 15, 4, 15, false},
        {"mid-year start: keys", 4, july, -1, 4, 15, true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKikanPanelModel panel;
        panel.SetKikanMove(false);
        panel.SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), c.firstEntry, 99);
        const int dataStartCell = panel.FirstCell();
        bool chosen = false;
        if (c.click >= 0) {
            panel.MouseDown(c.click);
            chosen = panel.MouseUp();
        } else {
            panel.ArrowRight(false);
            panel.ArrowRight(false);
            chosen = panel.Enter();
        }
        ASSERT_TRUE(chosen);
        EXPECT_EQ(ApplyEquityPeriodRules(panel, dataStartCell, c.kaisiNo), c.notice);
        EXPECT_EQ(panel.Stno(), c.stno);
        EXPECT_EQ(panel.Edno(), c.edno);
    }
}

// A first year of eight months, April to November: the closing cell "決" is
// cell 10, right after November, and the whole year ends there.
TEST(PeriodPanelRulesTest, AShortYearEndsOnItsClosingCell) {
    struct Case {
        const char* name;
        int click;
        int edno;
    };
    const Case cases[] = {
        {"4th month: first half", 4, 7},
        {"7th month: the whole short year", 8, 10},
        {"the last month: the whole short year", 9, 10},
        {"the closing cell: the whole short year", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKikanPanelModel panel;
        panel.SetKikanMove(false);
        panel.SetKikan(TDate(2023, 4, 1), TDate(2023, 11, 30), TDate(2023, 4, 1), 99);
        ASSERT_EQ(panel.LastNo(), 10);
        panel.MouseDown(c.click);
        panel.MouseUp();
        EXPECT_FALSE(ApplyEquityPeriodRules(panel, panel.FirstCell(), 1));
        EXPECT_EQ(panel.Stno(), 0);
        EXPECT_EQ(panel.Edno(), c.edno);
    }
}

}  // namespace
}  // namespace rendo::app
