// The window's progress service and the application's look.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "app/ui/Look.h"
#include "app/ui/QtProgressService.h"

namespace rendo::ui {
namespace {

TEST(QtProgressServiceTest, ScopeShowsOverTheOwnerAndHidesOnEveryPath) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TQtProgressService service(&owner);
    try {
        app::TProgressScope scope(service, "連動データの作成中", "連動データの作成中です…");
        const QDialog* form = service.Dialog().Handle();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "連動データの作成中");
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("InfoLabel"))->text(), "連動データの作成中です…");
        EXPECT_FALSE(owner.isEnabled());
        // A second notice replaces the text of the one shown.
        service.Show("接続中", "会計データに接続中です…");
        EXPECT_EQ(service.Dialog().Handle(), form);
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("InfoLabel"))->text(), "会計データに接続中です…");
        throw std::runtime_error("the export failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(service.Dialog().Handle(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
}

// While the notice shows (the dataset opened, the file written) the program
// has the hourglass; a second notice keeps it, the hide gives it back.
TEST(QtProgressServiceTest, TheNoticeShowsTheHourglass) {
    QWidget owner;
    owner.show();
    TQtProgressService service(&owner);
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    service.Show("接続中", "会計データに接続中です…");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    service.Show("連動データの作成中", "連動データの作成中です…");
    service.Hide();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    service.Hide();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LookTest, FusionAndTheJapaneseFont) {
    ApplyLook(*qApp);
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pointSize(), kFontPointSize);
    // The font actually used is the first of the list that is installed
    // (IPAexGothic from the setup on Linux, under Wine the one beside the
    // programs; Meiryo UI on a Japanese Windows).
    const QStringList installed = QFontDatabase::families();
    const auto* first = std::find_if(std::begin(kFontFamilies), std::end(kFontFamilies),
                                     [&](const char* f) { return installed.contains(QString::fromUtf8(f)); });
    ASSERT_NE(first, std::end(kFontFamilies)) << "none of the look's fonts is installed";
    EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(*first));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
}

// With Windows' own windows the system's style (deployed beside the
// programs), elsewhere Fusion; the tests' offscreen platform is Fusion on
// every system.
TEST(LookTest, TheSystemsStyleWithWindowsOwnWindows) {
#ifdef _WIN32
    EXPECT_EQ(LookStyle(QStringLiteral("windows")), "windowsvista");
    EXPECT_TRUE(QStyleFactory::keys().contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive))
        << QStyleFactory::keys().join(',').toStdString();
#else
    EXPECT_EQ(LookStyle(QStringLiteral("windows")), "Fusion");
#endif
    EXPECT_EQ(LookStyle(QStringLiteral("offscreen")), "Fusion");
    EXPECT_EQ(LookStyle(QStringLiteral("xcb")), "Fusion");
}

// The save dialog of the output page is Qt's own: its labels come from Qt's
// translations, which the look installs.
TEST(LookTest, QtsOwnDialogsSpeakJapanese) {
    ApplyLook(*qApp);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QLabel* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->text(), QStringLiteral("File &name:"));
    const QString text = name->text();
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.script() == QChar::Script_Katakana || c.script() == QChar::Script_Han;
    })) << text.toStdString();
}

}  // namespace
}  // namespace rendo::ui
