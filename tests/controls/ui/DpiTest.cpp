// The windows' one DPI rule: sizes written at 96 dpi, rounded to the
// screen's factor; the factor is the screen's logical dpi over 96.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "controls/ui/Dpi.h"

namespace rendo::controls {
namespace {

TEST(Dpi, SizesAt96DpiGrowWithTheScreensLogicalDpi) {
    EXPECT_EQ(Scaled(677, 1.0), 677);
    EXPECT_EQ(Scaled(677, 1.25), 846);  // 846.25
    EXPECT_EQ(Scaled(439, 1.5), 659);   // 658.5 rounds up
    EXPECT_EQ(Scaled(80, 2.0), 160);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double expected = screen->logicalDotsPerInch() / 96.0;
    EXPECT_DOUBLE_EQ(DpiScale(nullptr), expected);
    QWidget w;
    EXPECT_DOUBLE_EQ(DpiScale(&w), expected);
}

}  // namespace
}  // namespace rendo::controls
