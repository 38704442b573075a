// The wizard notebook: Next asks the page and moves, the last page finishes,
// Back moves without asking, Cancel and Esc ask the cancel question, Enter
// presses Next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "controls/ui/TxWizard.h"
#include "db/MessageService.h"
#include "support/ScriptedMessages.h"

namespace rendo::controls {
namespace {

using rendo::testkit::TScriptedMessages;

// Gives each test its own shown wizard of three pages with one line edit each. The Next callback
// writes every page it is asked about to `asked_` and refuses the one in `refuse_`, so a test can
// steer the wizard and afterwards tell which moves asked.
class WizardWidget : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"page1", "page2", "page3"}) {
            auto* page = new QWidget;
            fields_.push_back(new QLineEdit(page));
            // Header and info text both carry the page name, so a label left over from another
            // page shows up in the checks.
            wizard_.AddPage(page, QString::fromUtf8(name), QStringLiteral("見出し ") + QString::fromUtf8(name),
                            QStringLiteral("説明 ") + QString::fromUtf8(name));
        }
        // The page is recorded before the answer, so refused attempts appear in `asked_` too.
        wizard_.SetOnNextClicking([this](int page) {
            asked_.push_back(page);
            return page != refuse_;
        });
        wizard_.show();
        // The focus checks hold only in an active window. If activation fails, the ASSERT ends
        // SetUp and the test body does not run.
        QApplication::setActiveWindow(&wizard_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard_));
    }

    TxWizard wizard_;
    // The line edits are children of their pages; these pointers do not own them.
    std::vector<QLineEdit*> fields_;
    std::vector<int> asked_;
    // -1 matches no page index, so by default no page is refused.
    int refuse_ = -1;
};

TEST_F(WizardWidget, FirstPageShowsNoBackAndNextIsTheDefault) {
    EXPECT_EQ(wizard_.ActivePageName(), "page1");
    // A child of a hidden window is never visible, so this check means something only because
    // SetUp has shown the wizard.
    EXPECT_FALSE(wizard_.BackButton()->isVisible());
    EXPECT_EQ(wizard_.NextButton()->text(), QString::fromUtf8("次へ(&N) >"));
    EXPECT_TRUE(wizard_.NextButton()->isDefault());
    EXPECT_EQ(wizard_.CancelButton()->text(), QString::fromUtf8("ｷｬﾝｾﾙ"));
    EXPECT_EQ(wizard_.LblHeader()->text(), "見出し page1");
    EXPECT_TRUE(wizard_.LblHeader()->font().bold());
}

// Four presses of Next: one refused, two that move and one that finishes. The spies start after
// SetUp, so the first page's own appearance is not counted.
TEST_F(WizardWidget, NextAsksMovesAndFinishesOnTheLastPage) {
    QSignalSpy shown(&wizard_, &TxWizard::pageShown);
    QSignalSpy next(&wizard_, &TxWizard::nextClick);

    refuse_ = 0;
    QTest::mouseClick(wizard_.NextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.ActivePage(), 0);
    // A refused press must not emit nextClick either, not just stay on the page.
    EXPECT_EQ(next.count(), 0);

    refuse_ = -1;
    QTest::mouseClick(wizard_.NextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.ActivePage(), 1);
    EXPECT_TRUE(wizard_.BackButton()->isVisible());
    EXPECT_EQ(wizard_.LblHeader()->text(), "見出し page2");
    EXPECT_EQ(wizard_.LblInfo()->text(), "説明 page2");
    EXPECT_TRUE(fields_[1]->hasFocus());

    QTest::mouseClick(wizard_.NextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.NextButton()->text(), QString::fromUtf8("完了(&F)"));
    QTest::mouseClick(wizard_.NextButton(), Qt::LeftButton);
    // Finishing leaves the last page in place; the signal's argument is what tells the listener.
    EXPECT_EQ(wizard_.ActivePage(), 2);

    // Page 0 appears twice, for the refused press and the accepted one. nextClick comes three
    // times, with true only for the press on the last page, and pageShown twice, for pages 1 and
    // 2.
    EXPECT_EQ(asked_, (std::vector<int>{0, 0, 1, 2}));
    ASSERT_EQ(next.count(), 3);
    EXPECT_FALSE(next.at(0).at(0).toBool());
    EXPECT_FALSE(next.at(1).at(0).toBool());
    EXPECT_TRUE(next.at(2).at(0).toBool());
    EXPECT_EQ(shown.count(), 2);
}

// Starts on the last page by SetActivePage, which must not ask either, as the empty `asked_` at
// the end shows.
TEST_F(WizardWidget, BackMovesWithoutAsking) {
    wizard_.SetActivePage(2);
    QSignalSpy back(&wizard_, &TxWizard::backClick);
    // If Back did ask, this refusal would hold the wizard on page 2.
    refuse_ = 2;
    QTest::mouseClick(wizard_.BackButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.ActivePage(), 1);
    EXPECT_EQ(wizard_.NextButton()->text(), QString::fromUtf8("次へ(&N) >"));
    QTest::mouseClick(wizard_.BackButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.ActivePage(), 0);
    EXPECT_FALSE(wizard_.BackButton()->isVisible());
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(back.count(), 2);
}

// The key goes to the line edit and not to the button, as when a user types in the field.
TEST_F(WizardWidget, EnterInAFieldPressesNext) {
    fields_[0]->setFocus();
    QTest::keyClick(fields_[0], Qt::Key_Return);
    EXPECT_EQ(wizard_.ActivePage(), 1);
}

// A page without a field to take the focus (its only one disabled) gives
// it to Next: Back pressed by the mouse and then Enter goes on, never back
// again from a focus left on Back.
TEST_F(WizardWidget, APageWithoutAFieldGivesNextTheFocus) {
    fields_[1]->setEnabled(false);
    wizard_.SetActivePage(2);
    // Puts the focus on Back explicitly, so the test does not depend on whether a click would do
    // so.
    wizard_.BackButton()->setFocus();
    QTest::mouseClick(wizard_.BackButton(), Qt::LeftButton);
    ASSERT_EQ(wizard_.ActivePage(), 1);
    EXPECT_EQ(QApplication::focusWidget(), wizard_.NextButton());
    // Sent to whichever widget has the focus, like a real key press. Had Back kept it, Enter could
    // lead to page 0 instead of 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(wizard_.ActivePage(), 2);
}

// Esc is answered with No and the Cancel button with Yes, so both ways of asking and both answers
// are covered; only Yes emits cancelConfirmed.
TEST_F(WizardWidget, CancelAndEscAskTheQuestion) {
    const QString question = QString::fromUtf8("終了してもよろしいですか？");
    wizard_.SetCancelQuestion(question);
    QSignalSpy confirmed(&wizard_, &TxWizard::cancelConfirmed);
    {
        TScriptedMessages no(db::MsgAnswer::No);
        db::SetMessageService(&no);
        QTest::keyClick(fields_[0], Qt::Key_Escape);
        ASSERT_EQ(no.shown.size(), 1U);
        EXPECT_EQ(no.shown[0].Text, question.toStdString());
        EXPECT_EQ(no.shown[0].Icon, db::MsgIcon::Information);
        EXPECT_EQ(no.shown[0].Buttons, db::MsgButtons::YesNo);
        EXPECT_EQ(confirmed.count(), 0);
    }
    // A second recorder starts with an empty list, so its count covers the button press alone.
    TScriptedMessages yes(db::MsgAnswer::Yes);
    db::SetMessageService(&yes);
    QTest::mouseClick(wizard_.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(yes.shown.size(), 1U);
    EXPECT_EQ(confirmed.count(), 1);
}

// The second removal returns false because the name is gone. Page3 moves up to index 1 and becomes
// the last page, so one Next from page1 reaches it and the button turns to its finishing text.
TEST_F(WizardWidget, RemovingAPageKeepsTheRoad) {
    EXPECT_TRUE(wizard_.RemovePage(QStringLiteral("page2")));
    EXPECT_FALSE(wizard_.RemovePage(QStringLiteral("page2")));
    EXPECT_EQ(wizard_.PageCount(), 2);
    QTest::mouseClick(wizard_.NextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard_.ActivePageName(), "page3");
    EXPECT_EQ(wizard_.NextButton()->text(), QString::fromUtf8("完了(&F)"));
}

}  // namespace
}  // namespace rendo::controls
