// The function-key row the dialogs share: its buttons never take the focus
// nor the default, a key presses its own button only while that button
// works and is taken either way, other keys are left to the dialog; the
// row is spaced as the dialog asks.
#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>

#include "controls/ui/FunctionKeyRow.h"

namespace rendo::controls {
namespace {

std::vector<TFunctionKey> Keys() {
    return {{QStringLiteral("ESC"), Qt::Key_Escape}, {QStringLiteral("F1"), Qt::Key_F1},
            {QStringLiteral("F12"), Qt::Key_F12}};
}

TEST(FunctionKeyRow, ButtonsAreNamedUnfocusableAndStartDisabled) {
    QDialog dialog;
    TFunctionKeyRow row(Keys(), {});
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row.Layout());
    ASSERT_EQ(row.Size(), 3u);
    const char* names[] = {"ESC", "F1", "F12"};
    for (std::size_t i = 0; i < row.Size(); ++i) {
        QPushButton* b = row.Button(i);
        EXPECT_EQ(b->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->autoDefault());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->parentWidget(), &dialog);
    }
    EXPECT_THROW(row.Button(3), std::out_of_range);
}

TEST(FunctionKeyRow, AKeyPressesItsButtonOnlyWhileItWorks) {
    QDialog dialog;
    TFunctionKeyRow row(Keys(), {});
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row.Layout());
    int esc = 0;
    int f12 = 0;
    QObject::connect(row.Button(0), &QPushButton::clicked, [&] { ++esc; });
    QObject::connect(row.Button(2), &QPushButton::clicked, [&] { ++f12; });
    row.Button(0)->setEnabled(true);

    EXPECT_TRUE(row.Press(Qt::Key_Escape));
    EXPECT_TRUE(row.Press(Qt::Key_F12));  // disabled: taken, not pressed
    EXPECT_TRUE(row.Press(Qt::Key_F1));
    EXPECT_FALSE(row.Press(Qt::Key_F2));  // not a key of the row
    EXPECT_FALSE(row.Press(Qt::Key_Return));
    EXPECT_EQ(esc, 1);
    EXPECT_EQ(f12, 0);
    row.Button(2)->setEnabled(true);
    EXPECT_TRUE(row.Press(Qt::Key_F12));
    EXPECT_EQ(f12, 1);
}

TEST(FunctionKeyRow, SpacedAsTheDialogAsks) {
    TFunctionKeySpacing spacing;
    spacing.Spacing = 2;
    spacing.MinimumWidth = 80;
    spacing.Stretch = 1;
    spacing.GapsAfter = {{0, 12}};
    spacing.StretchAfter = 1;
    TFunctionKeyRow row(Keys(), spacing);
    QWidget holder;
    holder.setLayout(row.Layout());
    QHBoxLayout* l = row.Layout();
    EXPECT_EQ(l->spacing(), 2);
    // ESC, the gap, F1, the stretch, F12.
    ASSERT_EQ(l->count(), 5);
    EXPECT_EQ(l->itemAt(0)->widget(), row.Button(0));
    ASSERT_NE(l->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(l->itemAt(1)->spacerItem()->sizeHint().width(), 12);
    EXPECT_EQ(l->itemAt(2)->widget(), row.Button(1));
    ASSERT_NE(l->itemAt(3)->spacerItem(), nullptr);
    EXPECT_EQ(l->itemAt(4)->widget(), row.Button(2));
    for (int i : {0, 2, 4}) EXPECT_EQ(l->stretch(i), 1);
    EXPECT_EQ(l->stretch(3), 1);
    for (std::size_t i = 0; i < row.Size(); ++i) EXPECT_EQ(row.Button(i)->minimumWidth(), 80);

    // Without a spacing of its own the row keeps the style's.
    TFunctionKeyRow plain(Keys(), {});
    QWidget other;
    other.setLayout(plain.Layout());
    EXPECT_EQ(plain.Layout()->count(), 3);
    EXPECT_EQ(plain.Button(0)->minimumWidth(), 0);
}

}  // namespace
}  // namespace rendo::controls
