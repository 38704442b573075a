// The list refresh runner and the shared-data flows of the selection
// dialog: questions, the progress window and its Cancel, the order of the
// steps and what stops them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "datasel/ui/ListRefresh.h"
#include "datasel/ui/ShareDataFlows.h"
#include "db/MessageService.h"
#include "support/ScriptedMessages.h"

namespace rendo::datasel::ui {
namespace {
using rendo::testkit::TScriptedMessages;

// Answers every question with `answer` and records what was shown.
// The progress window showing now (a top-level dialog with that caption).
QDialog* ProgressWindow(const char* caption) {
    // The search goes through the application's top-level widgets, so a callback can find the
    // window while the flow under test is still running. Hidden dialogs are passed over: one that
    // is closed but not yet deleted counts as gone, which the nullptr checks after a run rely on.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d != nullptr && d->isVisible() && d->windowTitle() == QString::fromUtf8(caption)) return d;
    }
    return nullptr;
}

// Gives the first visible push button at any depth in the dialog, or nullptr. A hidden Cancel
// counts as no Cancel, and the fetch test depends on that.
QPushButton* VisibleButton(QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->isVisible()) return b;
    }
    return nullptr;
}

// Gives each test a fresh owner window that is really on screen. The owner is a QWidget member, so
// a QApplication must exist before the fixture is built.
class MaintenanceFlows : public testing::Test {
protected:
    void SetUp() override {
        owner_.resize(400, 300);
        owner_.show();
        // Waiting runs the event loop until the window is exposed. A fatal failure here makes
        // gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
    }
    QWidget owner_;
};

// The checks on the progress window sit inside the row callback, because that is where the window
// is up. Of ten rows three run, and the click on Cancel during the third ends the refresh.
TEST_F(MaintenanceFlows, RefreshShowsEachRowAndStopsWhenCancelled) {
    TScriptedMessages yes(db::MsgAnswer::Yes);
    std::vector<QString> texts;
    int calls = 0;
    TRefreshSteps steps;
    steps.RowCount = 10;
    steps.RefreshRow = [&](int row) {
        // Rows arrive from 0 upwards without gaps: the count is compared before it is raised, so
        // the first call expects row 0.
        EXPECT_EQ(row, calls);
        ++calls;
        QDialog* p = ProgressWindow(kRefreshCaption);
        // A fatal assertion inside a lambda leaves the lambda only, so the refresh itself would
        // carry on with the next row.
        ASSERT_NE(p, nullptr);
        texts.push_back(p->findChild<QLabel*>(QStringLiteral("InfoLabel"))->text());
        EXPECT_FALSE(owner_.isEnabled());
        // The count is already raised, so 3 means row index 2. mouseClick delivers the click
        // before it returns, so the cancel is in place before row index 3 could start.
        if (calls == 3) {
            QPushButton* cancel = VisibleButton(p);
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    };
    EXPECT_EQ(RunListRefresh(&owner_, steps, &yes), TRefreshRun::Cancelled);
    EXPECT_EQ(calls, 3);
    // The question is the one message of the run; cancelling adds no second one.
    ASSERT_EQ(yes.shown.size(), 1u);
    EXPECT_EQ(yes.shown[0].Text, kRefreshQuestion);
    EXPECT_EQ(yes.shown[0].Icon, db::MsgIcon::Question);
    ASSERT_EQ(texts.size(), 3u);
    // The caption counts from 1 while the callback counts from 0: row 0 reads 1行目 and row 2 reads
    // 3行目.
    EXPECT_EQ(texts[0], QStringLiteral("データリスト（1行目）の更新中…"));
    EXPECT_EQ(texts[2], QStringLiteral("データリスト（3行目）の更新中…"));
    EXPECT_EQ(ProgressWindow(kRefreshCaption), nullptr);
    EXPECT_TRUE(owner_.isEnabled());
}

// One steps object goes through three runs: accepted, declined, and failing in a row.
TEST_F(MaintenanceFlows, RefreshRunsEveryRowOrNothing) {
    TScriptedMessages yes(db::MsgAnswer::Yes);
    std::vector<std::string> order;
    TRefreshSteps steps;
    steps.RowCount = 4;
    steps.BeforeRows = [&] { order.push_back("renumber"); };
    steps.RefreshRow = [&](int row) { order.push_back(std::to_string(row)); };
    EXPECT_EQ(RunListRefresh(&owner_, steps, &yes), TRefreshRun::Completed);
    // BeforeRows runs once, ahead of row 0, and not once per row.
    EXPECT_EQ(order, (std::vector<std::string>{"renumber", "0", "1", "2", "3"}));

    TScriptedMessages no(db::MsgAnswer::No);
    // The list still holds the five entries of the first run. Emptied here, it shows that No keeps
    // BeforeRows from running as well as the rows.
    order.clear();
    EXPECT_EQ(RunListRefresh(&owner_, steps, &no), TRefreshRun::Declined);
    EXPECT_TRUE(order.empty());

    // A row that fails closes the window and gives the owner back.
    steps.RefreshRow = [](int) { throw std::runtime_error("row"); };
    // The row's exception reaches the caller unchanged, yet the window must be gone and the owner
    // enabled by the time it arrives.
    EXPECT_THROW(RunListRefresh(&owner_, steps, &yes), std::runtime_error);
    EXPECT_EQ(ProgressWindow(kRefreshCaption), nullptr);
    EXPECT_TRUE(owner_.isEnabled());
}

// Flow tells whether the fetch was carried out, Result how it ended. A result of 1 shows the copy
// as taken out; 0 and -1 both release the working copy and still count as Done.
TEST_F(MaintenanceFlows, FetchTakesOutOrReleasesTheWorkingCopy) {
    for (int result : {1, 0, -1}) {
        TScriptedMessages yes(db::MsgAnswer::Yes);
        bool takenOut = false, released = false, sawProgress = false;
        TFetchSteps steps;
        steps.Down = [&] {
            QDialog* p = ProgressWindow(kFetchCaption);
            // Noted while Down runs and checked after the return. The flag stays false if the
            // window is missing or if it has a visible button.
            sawProgress = p != nullptr && VisibleButton(p) == nullptr;  // no Cancel
            return result;
        };
        steps.ShowTakenOut = [&] { takenOut = true; };
        steps.ReleaseWorkingCopy = [&] { released = true; };
        const TShareFlowResult r = FetchShared(&owner_, steps, &yes);
        EXPECT_EQ(r.Flow, TShareFlow::Done);
        EXPECT_EQ(r.Result, result);
        EXPECT_TRUE(sawProgress) << result;
        EXPECT_EQ(takenOut, result == 1) << result;
        EXPECT_EQ(released, result != 1) << result;
        ASSERT_FALSE(yes.shown.empty());
        EXPECT_EQ(yes.shown[0].Text, kFetchQuestion);
    }
    TScriptedMessages no(db::MsgAnswer::No);
    TFetchSteps untouched;
    untouched.Down = [] {
        // ADD_FAILURE may stand in a lambda that returns a value, where a fatal assertion would
        // not compile.
        ADD_FAILURE() << "fetched after No";
        return 1;
    };
    EXPECT_EQ(FetchShared(&owner_, untouched, &no).Flow, TShareFlow::Declined);
}

// A filled RowName marks the slot as occupied; the next test leaves it unset and gets as far as
// the chooser. The flow stops with an information message and asks no question.
TEST_F(MaintenanceFlows, FetchIntoASlotThatHoldsDataStops) {
    TScriptedMessages yes(db::MsgAnswer::Yes);
    TSlotFetchSteps steps;
    steps.RowName = "見本商事";
    steps.Choose = [] {
        ADD_FAILURE() << "chooser shown for a slot with data";
        return std::optional<TShareChoice>();
    };
    EXPECT_EQ(FetchIntoSlot(&owner_, steps, &yes).Flow, TShareFlow::Stopped);
    ASSERT_EQ(yes.shown.size(), 1u);
    EXPECT_EQ(yes.shown[0].Text, kSlotHoldsData);
    EXPECT_EQ(yes.shown[0].Icon, db::MsgIcon::Information);
}

// The owner is hidden before the chooser appears and shown again as the last step. A result of 0
// puts the release between the copy and the reread; the reread happens for both results.
TEST_F(MaintenanceFlows, FetchIntoAnEmptySlotRemembersTheDriveAndRereads) {
    struct Case {
        int result;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {1, {"hide", "choose", "drive Q", "down", "reread", "show"}},
        {0, {"hide", "choose", "drive Q", "down", "release", "reread", "show"}},
    };
    for (const Case& k : cases) {
        TScriptedMessages yes(db::MsgAnswer::Yes);
        std::vector<std::string> order;
        TSlotFetchSteps steps;
        steps.ShowOwner = [&](bool shown) { order.push_back(shown ? "show" : "hide"); };
        steps.Choose = [&] {
            order.push_back("choose");
            return std::optional<TShareChoice>(TShareChoice{"Q", "//srv/share/0003", "共有見本"});
        };
        // The entry carries the drive, so "drive Q" also proves that the choice made in Choose is
        // handed on to this step.
        steps.RememberDrive = [&](const TShareChoice& c) { order.push_back("drive " + c.Drive); };
        steps.Down = [&](const TShareChoice&) {
            order.push_back("down");
            return k.result;
        };
        steps.ReleaseShare = [&](const TShareChoice&) { order.push_back("release"); };
        steps.Reread = [&] { order.push_back("reread"); };
        EXPECT_EQ(FetchIntoSlot(&owner_, steps, &yes).Result, k.result);
        EXPECT_EQ(order, k.order) << k.result;
    }
}

// Damage is looked for before the store question: a damaged dataset stops the flow first, then a
// damaged member, and Up runs when neither is found.
TEST_F(MaintenanceFlows, StoreChecksDamageFirst) {
    struct Case {
        const char* what;
        bool datasetSound;
        int markedMember;   // -1 none
        int damagedMember;  // -1 none
        int upResult;
        TShareFlow flow;
        bool memberMessage, stored;
    };
    const Case cases[] = {
        {"sound, stored", true, -1, -1, 1, TShareFlow::Done, false, true},
        {"sound, copy failed", true, -1, -1, 0, TShareFlow::Done, false, false},
        {"dataset damaged", false, -1, -1, 1, TShareFlow::Stopped, false, false},
        {"member already marked", true, 1, -1, 1, TShareFlow::Stopped, true, false},
        {"member found damaged", true, -1, 2, 1, TShareFlow::Stopped, true, false},
    };
    for (const Case& k : cases) {
        TScriptedMessages yes(db::MsgAnswer::Yes);
        bool datasetMarked = false, stored = false, up = false;
        std::vector<int> marked;
        TStoreSteps steps;
        steps.CheckDataset = [&] { return k.datasetSound; };
        steps.MarkDamaged = [&] { datasetMarked = true; };
        steps.MemberCount = 3;
        // MemberMarked reports damage already known and CheckMember finds it now. Both ways end in
        // MarkMember: a marked member 1 gives {1}, a member 2 found damaged gives {2}.
        steps.MemberMarked = [&](int m) { return m == k.markedMember; };
        steps.CheckMember = [&](int m) { return m != k.damagedMember; };
        steps.MarkMember = [&](int m) { marked.push_back(m); };
        steps.Up = [&] {
            up = true;
            EXPECT_NE(ProgressWindow(kStoreCaption), nullptr);
            return k.upResult;
        };
        steps.ShowStored = [&] { stored = true; };
        const TShareFlowResult r = StoreShared(&owner_, steps, &yes);
        EXPECT_EQ(r.Flow, k.flow) << k.what;
        EXPECT_EQ(datasetMarked, !k.datasetSound) << k.what;
        // Up also runs in the "copy failed" case, which is Done with result 0; what is missing
        // there is ShowStored.
        EXPECT_EQ(up, k.flow == TShareFlow::Done) << k.what;
        EXPECT_EQ(stored, k.stored) << k.what;
        const bool memberMessage = !yes.shown.empty() && yes.shown[0].Text == kMemberDamaged;
        EXPECT_EQ(memberMessage, k.memberMessage) << k.what;
        const int bad = k.markedMember >= 0 ? k.markedMember : k.damagedMember;
        // No case sets both member fields, so one index is expected at most. A damaged dataset
        // stops the flow before a member is marked, hence the empty list.
        EXPECT_EQ(marked, bad >= 0 && k.datasetSound ? std::vector<int>{bad} : std::vector<int>{}) << k.what;
        if (k.flow == TShareFlow::Done) {
            // The question is the last message even when the copy fails, so the flow adds no
            // message of its own about the result.
            EXPECT_EQ(yes.shown.back().Text, kStoreQuestion) << k.what;
        }
    }
}

}  // namespace
}  // namespace rendo::datasel::ui
