// The period selector without a window: the cells of a fiscal year and the
// ranges the mouse and the arrow keys choose.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "controls/KikanPanelModel.h"

namespace rendo::controls {
namespace {

using db::TDate;

// Joins the captions of all cells with commas, so one string comparison covers a whole layout and
// a mismatch prints it in full. A cell without a caption leaves nothing between its commas: the
// nine-month year ends in "決,,,,", which is the closing cell and four blank ones.
std::string Captions(const TKikanPanelModel& m) {
    std::string out;
    for (int c = 0; c < TKikanPanelModel::kCellCount; ++c) {
        if (c > 0) out += ',';
        out += m.Caption(c);
    }
    return out;
}

// "x" for a usable cell, "-" for one that cannot be chosen.
std::string Usable(const TKikanPanelModel& m) {
    std::string out;
    for (int c = 0; c < TKikanPanelModel::kCellCount; ++c) out += m.CellEnabled(c) ? 'x' : '-';
    return out;
}

// One year given to SetKikan and the state expected of the model afterwards. `captions` and
// `usable` describe the same sixteen cells, so a position in `usable` is a cell number. The cell
// fields count the ・ separators as cells too, so they are not month numbers.
struct LayoutCase {
    const char* name;
    // A default TDate() in `firstEntry` stands for no first entry date and must not disable any
    // cell.
    TDate start, end, firstEntry;
    // The rows whose years end on the last day of a month pass 99; the row closing on the 20th
    // passes 20.
    int sime;
    bool kessan, kikanMove;
    const char* captions;
    const char* usable;
    // `endCell` is the last usable cell, while `lastNo` keeps the place of the closing cell even
    // when that cell is left out: nine months without it give 10 and 11. `edno` follows `endCell`,
    // except with a fixed start, where it equals `stno`.
    int firstCell, endCell, lastNo, stno, edno;
};

// Lays out each year in a new model and compares captions, usable cells and the range chosen at
// the start. The range runs from the first usable cell to the last one, or stays on the first when
// the start is fixed.
TEST(KikanPanelModelTest, SetKikanLaysOutTheYear) {
    // Separators shift the cell numbers. With entries from August, April to June take cells 0 to
    // 2, the separator 3, July 4 and August 5, so five cells are disabled and the range starts at
    // 5. Eight months take eight cells, two separators and the closing cell, which is therefore
    // number 10. A year of fourteen months still shows twelve, from April to March.
    const LayoutCase cases[] = {
        {"twelve months from April", TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 4, 1), 99, true, true,
         "4,5,6,・,7,8,9,・,10,11,12,・,1,2,3,決", "xxxxxxxxxxxxxxxx", 0, 15, 15, 0, 15},
        {"entries from the fifth month", TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 8, 1), 99, true, true,
         "4,5,6,・,7,8,9,・,10,11,12,・,1,2,3,決", "-----xxxxxxxxxxx", 5, 15, 15, 5, 15},
        {"start fixed: only the first cell", TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 8, 1), 99, true, false,
         "4,5,6,・,7,8,9,・,10,11,12,・,1,2,3,決", "-----xxxxxxxxxxx", 5, 15, 15, 5, 5},
        // Closing on the 20th: a year from 21 January closes its first month
        // on 20 February.
        {"closing day 20", TDate(2024, 1, 21), TDate(2025, 1, 20), TDate(2024, 1, 21), 20, true, true,
         "2,3,4,・,5,6,7,・,8,9,10,・,11,12,1,決", "xxxxxxxxxxxxxxxx", 0, 15, 15, 0, 15},
        {"nine months with the closing cell", TDate(2024, 4, 1), TDate(2024, 12, 31), TDate(2024, 4, 1), 99, true, true,
         "4,5,6,・,7,8,9,・,10,11,12,決,,,,", "xxxxxxxxxxxx----", 0, 11, 11, 0, 11},
        {"nine months without the closing cell", TDate(2024, 4, 1), TDate(2024, 12, 31), TDate(2024, 4, 1), 99, false,
         true, "4,5,6,・,7,8,9,・,10,11,12,,,,,", "xxxxxxxxxxx-----", 0, 10, 11, 0, 10},
        // A company's first year of eight months: its closing cell follows
        // March directly.
        {"a first year of eight months", TDate(2023, 8, 1), TDate(2024, 3, 31), TDate(2023, 8, 1), 99, true, true,
         "8,9,10,・,11,12,1,・,2,3,決,,,,,", "xxxxxxxxxxx-----", 0, 10, 10, 0, 10},
        // No first entry date (date 0) or one before the year: the whole
        // year stays usable.
        {"no first entry date", TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(), 99, true, true,
         "4,5,6,・,7,8,9,・,10,11,12,・,1,2,3,決", "xxxxxxxxxxxxxxxx", 0, 15, 15, 0, 15},
        {"a year longer than twelve months", TDate(2024, 4, 1), TDate(2025, 5, 31), TDate(2024, 4, 1), 99, true, true,
         "4,5,6,・,7,8,9,・,10,11,12,・,1,2,3,決", "xxxxxxxxxxxxxxxx", 0, 15, 15, 0, 15},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKikanPanelModel m;
        // Both switches are set before the year, so the range checked below is the one SetKikan
        // itself chooses under them.
        m.SetKessan(c.kessan);
        m.SetKikanMove(c.kikanMove);
        m.SetKikan(c.start, c.end, c.firstEntry, c.sime);
        EXPECT_EQ(Captions(m), c.captions);
        EXPECT_EQ(Usable(m), c.usable);
        EXPECT_EQ(m.FirstCell(), c.firstCell);
        EXPECT_EQ(m.EndCell(), c.endCell);
        EXPECT_EQ(m.LastNo(), c.lastNo);
        EXPECT_EQ(m.Stno(), c.stno);
        EXPECT_EQ(m.Edno(), c.edno);
    }
}

// The two ends treat bad values differently: an end past the year is pulled back to LastNo, while
// a negative value, or a start of 16, one past the last cell, throws.
TEST(KikanPanelModelTest, SettersKeepTheRangeInsideTheYear) {
    TKikanPanelModel m;
    m.SetKikan(TDate(2024, 4, 1), TDate(2024, 12, 31), TDate(2024, 4, 1), 99);  // LastNo 11
    // 20 is beyond any cell, yet it is accepted and becomes 11, the closing cell of this
    // nine-month year.
    m.SetEdno(20);
    EXPECT_EQ(m.Edno(), 11);
    m.SetStno(2);
    // Fixing the start shrinks the range at once, without a new SetKikan: 2..11 becomes 2..2.
    m.SetKikanMove(false);
    EXPECT_EQ(m.Edno(), 2);
    EXPECT_THROW(m.SetStno(16), std::out_of_range);
    EXPECT_THROW(m.SetStno(-1), std::out_of_range);
    EXPECT_THROW(m.SetEdno(-1), std::out_of_range);
    // The rejected calls above must leave the range as it was.
    EXPECT_EQ(m.Stno(), 2);
    EXPECT_EQ(m.Edno(), 2);
}

// The user's input as a script: "D5" press on cell 5, "M9" move over cell
// 9, "U" release, "L"/"R" arrows, "SL"/"SR" with Shift, "S^" Shift
// released, "E" Enter, "F" the focus leaves.
struct InputCase {
    const char* name;
    bool kikanMove;
    TDate firstEntry;
    const char* script;
    // The range right after the last step. `edno` may be below `stno` when the script ends with
    // Shift still held.
    int stno, edno;
    int choicesReported;  // how often OnMouseUp fired
};

// Plays each script on a new model, then checks the range and how often a choice was reported.
// Mouse choices are reported on release; arrow choices wait for Enter or for the focus to leave.
TEST(KikanPanelModelTest, MouseAndKeysChooseTheRange) {
    const TDate april(2024, 4, 1);
    const TDate august(2024, 8, 1);  // fifth month: first usable cell 5
    // An arrow without Shift first gathers the range on its start: from 0..15, one "R" gives 1..1.
    // With Shift the start is the anchor and the end moves: three "R" reach 3..3, three "SL" give
    // 3..0, and "S^" or "E" turns that round to 0..3 or the like. Separators are stops as well,
    // since cell 3 is one. A press on a disabled cell starts no drag, so the moves and the release
    // after it change nothing.
    const InputCase cases[] = {
        {"click selects one cell", true, april, "D5 U", 5, 5, 1},
        {"drag backwards is ordered", true, april, "D9 M6 M4 U", 4, 9, 1},
        {"drag with a fixed start selects the pressed cell", false, april, "D4 M9 U", 4, 4, 1},
        {"press before the first entry does nothing", true, august, "D2 M8 U", 5, 15, 0},
        {"drag over unusable cells stops at the last usable one", true, august, "D7 M5 M2 U", 5, 7, 1},
        {"release without a press reports nothing", true, april, "U", 0, 15, 0},
        {"right steps the whole range", true, april, "R R", 2, 2, 0},
        {"left stops at the first usable cell", true, august, "L L L", 5, 5, 0},
        {"shift extends from the anchor", true, april, "R R SR SR", 2, 4, 0},
        {"shift back past the anchor is ordered on release", true, april, "R R R SL SL SL S^", 0, 3, 0},
        {"while Shift is held the range runs backwards", true, april, "R R R SL SL SL", 3, 0, 0},
        {"shift does nothing with a fixed start", false, april, "R SR SR", 1, 1, 0},
        {"right stops at the closing cell", true, april, "R R R R R R R R R R R R R R R R R R", 15, 15, 0},
        {"enter reports the choice", true, april, "R E", 1, 1, 1},
        {"leaving after arrows reports once", true, april, "R F F", 1, 1, 1},
        {"leaving without arrows reports nothing", true, april, "F", 0, 15, 0},
        {"enter while Shift is held reports an ordered range", true, april, "R R SL SL SL E", 0, 2, 1},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKikanPanelModel m;
        m.SetKikanMove(c.kikanMove);
        m.SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), c.firstEntry, 99);
        // Scripts with a movable range begin with an end of 15, which "U" and "F" alone must leave
        // untouched. With a fixed start the end stays on the start cell.
        if (c.kikanMove) m.SetEdno(15);
        // Counts the true results of MouseUp, Enter and FocusLeft, the three calls that can report
        // a choice.
        int reported = 0;
        std::istringstream script(c.script);
        for (std::string step; script >> step;) {
            // Presses and moves are told by their first letter, because the cell number follows
            // it; the other steps must match whole. An unknown step ends the entire test through
            // FAIL, including the cases still to come.
            if (step[0] == 'D')
                m.MouseDown(std::stoi(step.substr(1)));
            else if (step[0] == 'M')
                m.MouseMove(std::stoi(step.substr(1)));
            else if (step == "U")
                reported += m.MouseUp() ? 1 : 0;
            else if (step == "L")
                m.ArrowLeft(false);
            else if (step == "R")
                m.ArrowRight(false);
            else if (step == "SL")
                m.ArrowLeft(true);
            else if (step == "SR")
                m.ArrowRight(true);
            else if (step == "S^")
                m.ShiftReleased();
            else if (step == "E")
                reported += m.Enter() ? 1 : 0;
            else if (step == "F")
                reported += m.FocusLeft() ? 1 : 0;
            else
                FAIL() << "unknown step " << step;
        }
        // Nothing is released or confirmed on the script's behalf, so a range still being extended
        // is checked as it stands.
        EXPECT_EQ(m.Stno(), c.stno);
        EXPECT_EQ(m.Edno(), c.edno);
        EXPECT_EQ(reported, c.choicesReported);
    }
}

// Stops in the middle of a drag, without MouseUp. Look already shows the new range 6..9 in order
// although it was dragged backwards, while Stno and Edno still hold the old one.
TEST(KikanPanelModelTest, DragShowsTheRangeInProgress) {
    TKikanPanelModel m;
    m.SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 8, 1), 99);
    m.MouseDown(9);
    m.MouseMove(6);
    // One character per cell: five disabled cells, cell 5 usable but outside the drag, four
    // selected cells, then six unselected ones.
    std::string looks;
    for (int c = 0; c < TKikanPanelModel::kCellCount; ++c) {
        switch (m.Look(c)) {
            case TKikanPanelModel::TCellLook::Selected: looks += 'S'; break;
            case TKikanPanelModel::TCellLook::Unselected: looks += '.'; break;
            case TKikanPanelModel::TCellLook::Disabled: looks += '-'; break;
        }
    }
    // The stored range 5..15 is not shown while the new one is chosen.
    EXPECT_EQ(looks, "-----.SSSS......");
    EXPECT_EQ(m.Stno(), 5);
    EXPECT_EQ(m.Edno(), 15);
}

}  // namespace
}  // namespace rendo::controls
