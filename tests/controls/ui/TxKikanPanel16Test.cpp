// The period selector's widget: mouse and keys reach the model at the right
// cells, the choice is reported, and the range is painted in its colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ui/TxKikanPanel16.h"

namespace rendo::controls {
namespace {

using db::TDate;

// A window with a field before and after the panel, shown and active, the
// panel laid out over a year from April with entries from August (first
// usable cell 5).
class KikanPanelWidget : public testing::Test {
protected:
    // The three widgets are created in the order in which focus should pass, since Qt's default
    // tab order follows creation. The window owns them as their parent, so the fixture deletes
    // nothing.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        before_ = new QLineEdit(&window_);
        panel_ = new TxKikanPanel16(&window_);
        after_ = new QLineEdit(&window_);
        layout->addWidget(before_);
        layout->addWidget(panel_);
        layout->addWidget(after_);
        panel_->SetKikan(TDate(2024, 4, 1), TDate(2025, 3, 31), TDate(2024, 8, 1), 99);
        window_.show();
        QApplication::setActiveWindow(&window_);
        // A widget reports hasFocus only in an active window, so the focus checks depend on this
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // CellRect is in the panel's own coordinates, which is also what the QTest mouse functions
    // expect.
    QPoint Centre(int cell) const { return panel_->CellRect(cell).center(); }

    QWidget window_;
    QLineEdit* before_ = nullptr;
    TxKikanPanel16* panel_ = nullptr;
    QLineEdit* after_ = nullptr;
};

TEST_F(KikanPanelWidget, ClickAndDragChooseTheCellsUnderThePointer) {
    QSignalSpy chosen(panel_, &TxKikanPanel16::mouseUp);
    QTest::mouseClick(panel_, Qt::LeftButton, {}, Centre(6));
    EXPECT_EQ(panel_->Stno(), 6);
    EXPECT_EQ(panel_->Edno(), 6);
    EXPECT_TRUE(panel_->hasFocus());

    // The drag runs from 12 back to 8, and the release stores it in order as 8 to 12.
    QTest::mousePress(panel_, Qt::LeftButton, {}, Centre(12));
    QTest::mouseMove(panel_, Centre(10));
    QTest::mouseMove(panel_, Centre(8));
    QTest::mouseRelease(panel_, Qt::LeftButton, {}, Centre(8));
    EXPECT_EQ(panel_->Stno(), 8);
    EXPECT_EQ(panel_->Edno(), 12);

    // A cell before the first entry takes no choice.
    QTest::mouseClick(panel_, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(panel_->Stno(), 8);
    // The click on cell 6 and the drag each reported once. The click on cell 2 added nothing.
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(KikanPanelWidget, KeysChooseAndEnterMovesOn) {
    panel_->setFocus();
    QSignalSpy chosen(panel_, &TxKikanPanel16::mouseUp);
    QTest::keyClick(panel_, Qt::Key_Right);  // anchor 5 → 6
    QTest::keyClick(panel_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(panel_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyRelease(panel_, Qt::Key_Shift);
    EXPECT_EQ(panel_->Stno(), 6);
    EXPECT_EQ(panel_->Edno(), 8);
    // Arrow steps change the range without reporting it. The choice is reported by Return, which
    // also passes the focus on.
    EXPECT_EQ(chosen.count(), 0);

    QTest::keyClick(panel_, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(after_->hasFocus());
}

TEST_F(KikanPanelWidget, LeavingAfterArrowsReportsOnceAndUpGoesBack) {
    panel_->setFocus();
    QSignalSpy chosen(panel_, &TxKikanPanel16::mouseUp);
    // The range starts at the first usable cell, so Left cannot go below 5. It still counts as use
    // of the arrows, and leaving by Up reports it.
    QTest::keyClick(panel_, Qt::Key_Left);
    QTest::keyClick(panel_, Qt::Key_Up);
    EXPECT_TRUE(before_->hasFocus());
    EXPECT_EQ(chosen.count(), 1);
    // The panel gains and loses focus again with no arrow pressed between, so the count stays at
    // 1.
    panel_->setFocus();
    after_->setFocus();
    EXPECT_EQ(chosen.count(), 1);
}

// With keyboard use off, Right leaves the initial range of 5 to 15 in place, where it would
// otherwise choose cell 6 alone.
TEST_F(KikanPanelWidget, KeysAreIgnoredWithoutKeyboardUse) {
    panel_->SetKbdMouse(false);
    panel_->setFocus();
    QTest::keyClick(panel_, Qt::Key_Right);
    EXPECT_EQ(panel_->Stno(), 5);
    EXPECT_EQ(panel_->Edno(), 15);
}

TEST_F(KikanPanelWidget, RangeIsPaintedInTheSelectionColours) {
    panel_->SetStno(8);
    panel_->SetEdno(10);
    // A point of the cell away from its caption.
    auto fillOf = [this](const QImage& image, int cell) {
        const QRect r = panel_->CellRect(cell);
        return image.pixelColor(r.left() + 3, r.top() + 3);
    };
    QImage image = panel_->grab().toImage();
    const QColor button = panel_->palette().color(QPalette::Button);
    struct Expect {
        int cell;
        QColor fill;
    };
    // Cells 8 and 10 are the two ends of the range, which belong to it. Cell 11 lies just past it,
    // 6 is usable but before it, and 2 is unusable. The last three share the plain button colour.
    for (const Expect& e : {Expect{8, panel_->BackColor()}, Expect{10, panel_->BackColor()}, Expect{11, button},
                            Expect{6, button}, Expect{2, button}}) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(fillOf(image, e.cell), e.fill);
    }

    panel_->setEnabled(false);
    // The first image is a fixed snapshot, so the disabled panel has to be grabbed again.
    image = panel_->grab().toImage();
    EXPECT_EQ(fillOf(image, 9), panel_->DisabelColor());
    EXPECT_EQ(fillOf(image, 11), button);
}

TEST_F(KikanPanelWidget, WidthIsSixteenCellsAndTheFrame) {
    const int cell = panel_->CellRect(0).width();
    EXPECT_EQ(panel_->width(), 16 * cell + 8);
    EXPECT_EQ(panel_->CellRect(0).left(), 4);
    // The frame takes 4 pixels on each side, and right() is the last pixel inside a rectangle.
    // With cells 20 wide the panel is 328 wide and the last cell ends at 323, which is 328 - 5.
    EXPECT_EQ(panel_->CellRect(15).right(), panel_->width() - 5);
    // The point at x = 2 lies in the frame, left of the first cell, so no cell is found and the
    // result is -1.
    EXPECT_EQ(panel_->CellAt(QPoint(2, panel_->height() / 2)), -1);
}

}  // namespace
}  // namespace rendo::controls
