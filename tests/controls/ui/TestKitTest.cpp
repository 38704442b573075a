// The widget tests' kit (tests/support), on the lowest layer with widgets:
// an answer to a modal window runs on it once it shows; a window that never
// comes, or an answer that fails and leaves its window open, fails the test
// and closes the window, so the step waiting on it returns at once instead
// of at CTest's time limit. The next file dialog takes the name given.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "support/ModalAnswer.h"
#include "support/ModelCheck.h"
#include "support/ProcessFolder.h"
#include "support/ScriptedMessages.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace rendo::testkit {
namespace {

namespace fs = std::filesystem;

// The failures reported while `step` runs, held back from the test.
std::unique_ptr<::testing::TestPartResultArray> FailuresOf(const std::function<void()>& step) {
    auto failures = std::make_unique<::testing::TestPartResultArray>();
    ::testing::ScopedFakeTestPartResultReporter hold(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, failures.get());
    step();
    return failures;
}

std::string Messages(const ::testing::TestPartResultArray& failures) {
    std::string text;
    for (int i = 0; i < failures.size(); ++i) text += std::string(failures.GetTestPartResult(i).message()) + "\n";
    return text;
}

// A dialog whose exec() is ended after three seconds by the test itself:
// `rescued` says the kit did not end it.
struct TGuardedDialog {
    TGuardedDialog() {
        QTimer::singleShot(3000, &dialog, [this] {
            rescued = true;
            dialog.reject();
        });
    }
    QDialog dialog;
    bool rescued = false;
};

TEST(TestKit, TheAnswerRunsOnTheDialogOnceItShows) {
    TGuardedDialog d;
    bool shown = false;
    int result = -1;
    const auto held = FailuresOf([&] {
        WhenShown<QDialog>([](QDialog& w) { w.accept(); }, &shown);
        result = d.dialog.exec();
    });
    const auto& failures = *held;
    EXPECT_EQ(failures.size(), 0) << Messages(failures);
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(d.rescued);
}

TEST(TestKit, AFailedAssertionInTheAnswerFailsTheTestAndClosesTheDialog) {
    TGuardedDialog d;
    int result = -1;
    const auto held = FailuresOf([&] {
        WhenShown<QDialog>([](QDialog&) { ASSERT_TRUE(false) << "the answer's own check"; });
        result = d.dialog.exec();
    });
    const auto& failures = *held;
    EXPECT_FALSE(d.rescued) << "the dialog stayed open";
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(failures.size(), 2) << Messages(failures);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the answer's own check"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("failed; the window was closed"),
              std::string::npos);
}

TEST(TestKit, AnAnswerThatClosesItsDialogBeforeFailingFailsOnce) {
    TGuardedDialog d;
    const auto held = FailuresOf([&] {
        WhenShown<QDialog>([](QDialog& w) {
            w.accept();
            ADD_FAILURE() << "after the close";
        });
        d.dialog.exec();
    });
    const auto& failures = *held;
    EXPECT_FALSE(d.rescued);
    EXPECT_EQ(failures.size(), 1) << Messages(failures);
}

// The expected dialog never comes: the test fails, and the modal window
// that did come (of another kind) is closed.
TEST(TestKit, ADialogThatDoesNotComeFailsTheTestAndClosesTheOther) {
    TGuardedDialog d;
    bool shown = false;
    int result = -1;
    const auto held = FailuresOf([&] {
        WhenShown<QFileDialog>([](QFileDialog&) {}, &shown, 200);
        result = d.dialog.exec();
    });
    const auto& failures = *held;
    EXPECT_FALSE(d.rescued);
    EXPECT_FALSE(shown);
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(failures.size(), 1) << Messages(failures);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the expected QFileDialog was not shown"),
              std::string::npos);
}

TEST(TestKit, NoWindowAtAllFailsTheTest) {
    const auto held = FailuresOf([] {
        WhenShown<QDialog>([](QDialog&) {}, nullptr, 100);
        QTest::qWait(400);
    });
    const auto& failures = *held;
    ASSERT_EQ(failures.size(), 1) << Messages(failures);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
}

// A window above the one answered is closed with it.
TEST(TestKit, CloseModalClosesTheWindowsAboveToo) {
    TGuardedDialog d;
    bool innerClosed = false;
    WhenShown<QDialog>([&innerClosed](QDialog& outer) {
        QMessageBox inner(QMessageBox::Information, QStringLiteral("inner"), QStringLiteral("inner"), QMessageBox::Ok,
                          &outer);
        QTimer::singleShot(0, [&outer] { CloseModal(&outer); });
        inner.exec();
        innerClosed = true;
    });
    d.dialog.exec();
    EXPECT_TRUE(innerClosed);
    EXPECT_FALSE(d.rescued);
    EXPECT_FALSE(d.dialog.isVisible());
}

// A run that crashed leaves its folder; a later process with the same id
// (as Wine gives one) starts without what it left.
TEST(TestKit, AProcessFolderLeftByAnEndedRunIsRemovedFirst) {
    const fs::path left = TProcessFolder("testkit-left").Path();
    fs::create_directories(left / "template");
    std::ofstream(left / "template" / "books.fdb") << "left";
    const TProcessFolder again("testkit-left");
    EXPECT_EQ(again.Path(), left);
    EXPECT_FALSE(fs::exists(left));
}

TEST(TestKit, TheNextFileDialogTakesTheNameGiven) {
    const TProcessFolder folder("testkit");
    QFileDialog dialog(nullptr, QStringLiteral("save"), QString::fromStdString(folder.Path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    bool shown = false;
    NextFileName(QStringLiteral("chosen.xml"), &shown);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(shown);
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_TRUE(dialog.selectedFiles().front().endsWith(QStringLiteral("/chosen.xml")))
        << dialog.selectedFiles().front().toStdString();
}

// Questions get their positive button, or the answer given; a message with a
// single button gets that button; scripted answers come first.
TEST(TestKit, TheScriptedMessagesAnswerAndRecord) {
    TScriptedMessages yes;
    EXPECT_EQ(yes.Show("q", db::MsgIcon::Question, db::MsgButtons::YesNo, {}), db::MsgAnswer::Yes);
    EXPECT_EQ(yes.Show("q", db::MsgIcon::Question, db::MsgButtons::OkCancel, {}), db::MsgAnswer::Ok);
    TScriptedMessages no(db::MsgAnswer::No);
    EXPECT_EQ(no.Show("m", db::MsgIcon::Error, db::MsgButtons::Ok, {}), db::MsgAnswer::Ok);
    EXPECT_EQ(no.Show("m", db::MsgIcon::Error, db::MsgButtons::Yes, {}), db::MsgAnswer::Yes);
    EXPECT_EQ(no.Show("q", db::MsgIcon::Question, db::MsgButtons::YesNoDefaultNo, "d"), db::MsgAnswer::No);
    no.answerTo["special"] = db::MsgAnswer::Cancel;
    no.answers = {db::MsgAnswer::Yes};
    EXPECT_EQ(no.Show("special", db::MsgIcon::Question, db::MsgButtons::YesNoCancel, {}), db::MsgAnswer::Yes);
    EXPECT_EQ(no.Show("special", db::MsgIcon::Question, db::MsgButtons::YesNoCancel, {}), db::MsgAnswer::Cancel);
    EXPECT_EQ(no.Count("special"), 2);
    EXPECT_EQ(no.Texts(), std::vector<std::string>({"m", "m", "q", "special", "special"}));
    EXPECT_EQ(no.shown[2].Detail, "d");
    EXPECT_EQ(no.shown[2].Buttons, db::MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(no.Last(), "special");
}

// A model that signals a change of a row it does not have is reported.
TEST(TestKit, TheModelCheckReportsABrokenModel) {
    class Broken final : public QAbstractListModel {
    public:
        int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
        QVariant data(const QModelIndex&, int) const override { return {}; }
        void SignalGhost() { emit dataChanged(createIndex(5, 0), createIndex(5, 0)); }
    } model;
    TModelCheck check(&model);
    EXPECT_TRUE(check.Reports().empty());
    model.SignalGhost();
    EXPECT_FALSE(check.Reports().empty());
}

}  // namespace
}  // namespace rendo::testkit
