// The progress window: over its owner, which is disabled while it shows; its
// text follows the work; the animation shipped with rendo plays; without an
// animation it shows only the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "controls/ui/TxAnimeProgressDialog.h"

namespace rendo::controls {
namespace {

class ProgressWidget : public testing::Test {
protected:
    void SetUp() override {
        owner_.resize(677, 439);
        owner_.show();
        // The owner must really be on screen first, because a later test compares the frame
        // positions of both windows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
        // The texts are set before any window is shown. The dialog keeps them and applies them in
        // ShowProgress.
        progress_.SetCaption(QStringLiteral("接続中"));
        progress_.SetInfoLabel(QStringLiteral("会計データに接続中です…"));
    }
    // Finds the label by its object name in the window now showing. Call it only between
    // ShowProgress and HideProgress, as Handle is null after hiding and is dereferenced here.
    QLabel* Label() const { return progress_.Handle()->findChild<QLabel*>(QStringLiteral("InfoLabel")); }
    QLabel* Anime() const { return progress_.Handle()->findChild<QLabel*>(QStringLiteral("Animate")); }

    QWidget owner_;
    // Declared after the owner, so it is destroyed first. Tests that end without HideProgress
    // therefore still have a living owner when the dialog goes away.
    TxAnimeProgressDialog progress_;
};

TEST_F(ProgressWidget, ShowsModelessOverTheDisabledOwner) {
    progress_.SetCancelBtnShow(false);
    progress_.ShowProgress(&owner_);
    QDialog* form = progress_.Handle();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The window itself is not modal. Input to the owner is blocked by disabling it, which
    // HideProgress has to undo.
    EXPECT_FALSE(form->isModal());
    EXPECT_FALSE(owner_.isEnabled());
    EXPECT_EQ(form->windowTitle(), "接続中");
    EXPECT_EQ(Label()->text(), "会計データに接続中です…");
    EXPECT_GE(form->width(), 380);
    EXPECT_GE(form->height(), 100);
    // Without the cancel option the button is not created at all, rather than hidden.
    EXPECT_EQ(form->findChild<QPushButton*>(), nullptr);
    // The centres may differ by two pixels in total, which leaves room for rounding of odd sizes.
    EXPECT_LE((form->frameGeometry().center() - owner_.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(progress_.AnimeActive());

    // The work runs on this thread: a new text is there at once.
    progress_.SetInfoLabel(QStringLiteral("連動データの作成中です…"));
    EXPECT_EQ(Label()->text(), "連動データの作成中です…");

    progress_.HideProgress();
    EXPECT_EQ(progress_.Handle(), nullptr);
    EXPECT_TRUE(owner_.isEnabled());
}

TEST_F(ProgressWidget, CancelIsTakenWhileTheOwnerIsDisabled) {
    progress_.ShowProgress(&owner_);
    QSignalSpy cancel(&progress_, &TxAnimeProgressDialog::cancelClicked);
    auto* button = progress_.Handle()->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "キャンセル");
    // Disabling a Qt widget also disables its child widgets but not separate windows, so the
    // button has to stay usable while the owner is not.
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(progress_.Cancelled());
    EXPECT_EQ(cancel.count(), 1);
}

TEST_F(ProgressWidget, LongTextWidensTheWindow) {
    progress_.SetCancelBtnShow(false);
    progress_.ShowProgress(&owner_);
    // The text is set after showing, so the open window has to grow. It must hold the label's full
    // width plus 32 pixels.
    progress_.SetInfoLabel(QString(60, QChar(0x30C7)));  // sixty "デ"
    EXPECT_GE(progress_.Handle()->width(), Label()->sizeHint().width() + 32);
    EXPECT_GE(Label()->width(), Label()->sizeHint().width());
}

TEST_F(ProgressWidget, AMissingAnimationLeavesTheText) {
    // The file is chosen before ShowProgress. If it cannot be loaded, the picture label still
    // exists but has no movie, and the window opens as usual.
    progress_.SetAnimeFile(QStringLiteral("/nonexistent/progress.gif"));
    progress_.ShowProgress(&owner_);
    EXPECT_EQ(Anime()->movie(), nullptr);
    EXPECT_FALSE(progress_.AnimeActive());
    EXPECT_EQ(Label()->text(), "会計データに接続中です…");
}

TEST_F(ProgressWidget, AnimationStopsAndStartsAgain) {
    progress_.ShowProgress(&owner_);
    progress_.SetAnimeRunning(false);
    EXPECT_FALSE(progress_.AnimeActive());
    progress_.SetAnimeRunning(true);
    EXPECT_TRUE(progress_.AnimeActive());
}

TEST(ProgressAnimation, ShippedGifIsASmallLoop) {
    TxAnimeProgressDialog init;  // registers the resources
    QImageReader reader(QString::fromUtf8(kProgressAnimation));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.loopCount(), -1);  // forever
    std::vector<QImage> frames;
    // read returns false after the last frame, which ends the loop. The later comparison with
    // imageCount shows that no frame failed to decode on the way.
    for (QImage frame; reader.read(&frame);) frames.push_back(frame);
    // Asserted rather than expected, because front below needs at least one frame.
    ASSERT_GT(frames.size(), 4U);
    EXPECT_EQ(static_cast<int>(frames.size()), reader.imageCount());
    EXPECT_EQ(frames.front().size(), QSize(32, 32));
    // The sheet fills: every frame differs from the one before.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[i - 1]) << i;
}

}  // namespace
}  // namespace rendo::controls
