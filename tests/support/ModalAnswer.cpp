/*
 * Waits for a modal window with single-shot timers: a step that blocks in a dialog's own event
 * loop still lets timers fire there, so the answer runs while the step waits. AnswerModal packs
 * the finder, the answer and the current test into a shared TAnswer, and Poll hands it from timer
 * to timer until a window is found, the time is used up or another test is current. RunHeld tells
 * Poll whether the answer failed, and CloseModal then frees the blocked step.
 */
#include "ModalAnswer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace rendo::testkit {
namespace {

// Runs `act` with its test results held back, then reports them as they
// came (to whatever reports them now); true when one of them failed.
bool RunHeld(const std::function<void()>& act) {
    ::testing::TestPartResultArray held;
    {
        ::testing::ScopedFakeTestPartResultReporter hold(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &held);
        act();
    }
    bool failed = false;
    // The block above has ended and the former reporter is back, so the results sent again here
    // reach the test instead of landing in `held`.
    for (int i = 0; i < held.size(); ++i) {
        const ::testing::TestPartResult& r = held.GetTestPartResult(i);
        failed = failed || r.failed();
        ::testing::internal::AssertHelper(r.type(), r.file_name(), r.line_number(), r.message()) = ::testing::Message();
    }
    return failed;
}

void CloseOne(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

}  // namespace

void CloseModal(QWidget* window) {
    // Closing a window may delete it; the pointer then turns null and the loop stops.
    QPointer<QWidget> target(window);
    // The windows above it first, the topmost first; a window that will not
    // close ends the loop.
    for (int i = 0; i < 16 && target != nullptr && target->isVisible(); ++i) {
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr) top = target;
        CloseOne(top);
        if (top->isVisible()) {
            // The topmost window refused to close: the target still gets one try of its own.
            if (top != target) CloseOne(target);
            break;
        }
    }
}

namespace detail {
namespace {

struct TAnswer {
    std::function<QWidget*()> find;
    std::function<void(QWidget&)> act;
    const char* what;
    // May be null. It is written when the window is found, so it must live until then or until the
    // test ends.
    bool* shown;
    const ::testing::TestInfo* test;
};

void Poll(const std::shared_ptr<TAnswer>& a, int left) {
    // A timer can outlive its test and fire in a later one's event loop, where it must not answer
    // that test's windows.
    if (::testing::UnitTest::GetInstance()->current_test_info() != a->test) return;
    if (QWidget* w = a->find()) {
        if (a->shown != nullptr) *a->shown = true;
        QPointer<QWidget> window(w);
        const bool failed = RunHeld([&a, w] { a->act(*w); });
        if (failed && window != nullptr && window->isVisible()) {
            ADD_FAILURE() << "the answer to the " << a->what << " failed; the window was closed";
            CloseModal(window);
        }
        return;
    }
    // The wait is counted in timer steps, not by the clock: 5000 gives looks at 5000, 4980 and so
    // on down to 0, 251 in all.
    if (left <= 0) {
        ADD_FAILURE() << "the expected " << a->what << " was not shown";
        if (QWidget* other = QApplication::activeModalWidget()) CloseModal(other);
        return;
    }
    QTimer::singleShot(20, [a, left] { Poll(a, left - 20); });
}

}  // namespace

void AnswerModal(std::function<QWidget*()> find, std::function<void(QWidget&)> act, const char* what, bool* shown,
                 int timeoutMs) {
    auto a = std::make_shared<TAnswer>(
        TAnswer{std::move(find), std::move(act), what, shown, ::testing::UnitTest::GetInstance()->current_test_info()});
    QTimer::singleShot(0, [a, timeoutMs] { Poll(a, timeoutMs); });
}

}  // namespace detail

void NoModalShown() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QTimer::singleShot(0, [test] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != test) return;
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a " << w->metaObject()->className() << " was shown";
            CloseModal(w);
        }
    });
}

void NextFileName(const QString& file, bool* shown) {
    WhenShown<QFileDialog>(
        [file](QFileDialog& d) {
            d.selectFile(file);
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&d, "accept");
        },
        shown);
}

}  // namespace rendo::testkit
