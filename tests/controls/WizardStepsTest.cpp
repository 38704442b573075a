// The wizard's page navigation without a window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "controls/WizardSteps.h"

namespace rendo::controls {
namespace {

// "N" Next allowed, "n" Next refused by the page, "B" Back, "G2" go to
// page 2, "X1" page 1 removed. The result of the last Next is recorded.
struct StepCase {
    const char* name;
    int pages;
    const char* script;
    // Page numbers count from 0, so on the last of three pages the index is 2.
    int index;
    bool backVisible, nextIsFinish;
    // Stays empty when the script has no Next. Back, GoTo and PageRemoved leave the last recorded
    // result alone.
    const char* lastNext;  // "", "refused", "moved", "finished"
    int asked;             // how often the page was asked before leaving
};

// Turns the result into the text used in the case table, so a mismatch prints a readable word. The
// return after the switch covers a value outside the enumeration.
const char* Name(TWizardSteps::TNextResult r) {
    switch (r) {
        case TWizardSteps::TNextResult::Refused: return "refused";
        case TWizardSteps::TNextResult::Moved: return "moved";
        case TWizardSteps::TNextResult::Finished: return "finished";
    }
    return "?";
}

TEST(WizardStepsTest, NextBackAndFinish) {
    // Finishing does not move the index: "N N N" on three pages asks three times and stays on page
    // 2. Removing a page before the shown one lowers the index but keeps the same page, so "N N
    // X0" goes from 2 to 1. Removing the shown last page falls back to the new last one, from 5 to
    // 4.
    const StepCase cases[] = {
        {"first page: no Back", 6, "", 0, false, false, "", 0},
        {"one page: Next is the finish", 1, "", 0, false, true, "", 0},
        {"next moves and shows Back", 6, "N", 1, true, false, "moved", 1},
        {"a refusal changes nothing", 6, "N n", 1, true, false, "refused", 2},
        {"last page reads finish", 3, "N N", 2, true, true, "moved", 2},
        {"next on the last page never moves", 3, "N N N", 2, true, true, "finished", 3},
        {"the finish can be refused", 3, "N N n", 2, true, true, "refused", 3},
        {"one page: next finishes", 1, "N", 0, false, true, "finished", 1},
        {"back is not asked and leaves the finish", 3, "N N B", 1, true, false, "moved", 2},
        {"back to the first page hides Back", 3, "N B", 0, false, false, "moved", 1},
        {"back on the first page stays", 3, "B", 0, false, false, "", 0},
        {"go to a page", 6, "G5", 5, true, true, "", 0},
        {"removing an earlier page keeps the shown one", 6, "N N X0", 1, true, false, "moved", 2},
        {"removing the shown last page shows the new last", 6, "G5 X5", 4, true, true, "", 0},
        {"removing a later page can make the shown one last", 3, "N X2", 1, true, true, "moved", 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWizardSteps steps(c.pages);
        std::string last;
        int asked = 0;
        std::istringstream script(c.script);
        for (std::string step; script >> step;) {
            if (step == "N" || step == "n") {
                const bool allow = step == "N";
                // The callback stands in for the page's own check. It counts each question,
                // including those it refuses and the one before the finish, and it ignores its
                // argument, so the number passed in is not checked here.
                last = Name(steps.Next([&](int) {
                    ++asked;
                    return allow;
                }));
            } else if (step == "B") {
                steps.Back();
            } else if (step[0] == 'G') {
                steps.GoTo(std::stoi(step.substr(1)));
            } else if (step[0] == 'X') {
                steps.PageRemoved(std::stoi(step.substr(1)));
            } else {
                // FAIL returns from the whole test, so a mistyped step also ends the cases after
                // it.
                FAIL() << "unknown step " << step;
            }
        }
        EXPECT_EQ(steps.PageIndex(), c.index);
        EXPECT_EQ(steps.BackVisible(), c.backVisible);
        EXPECT_EQ(steps.NextIsFinish(), c.nextIsFinish);
        EXPECT_EQ(last, c.lastNext);
        EXPECT_EQ(asked, c.asked);
    }
}

// With three pages the valid numbers are 0 to 2. A refused removal must not lower the page count.
TEST(WizardStepsTest, PagesOutsideTheNotebookAreRefused) {
    TWizardSteps steps(3);
    EXPECT_THROW(steps.GoTo(3), std::out_of_range);
    EXPECT_THROW(steps.PageRemoved(-1), std::out_of_range);
    EXPECT_EQ(steps.PageCount(), 3);
}

}  // namespace
}  // namespace rendo::controls
