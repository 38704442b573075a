#pragma once
// The one way a widget test answers a modal window: the answer is set up
// before the step that opens the window, and runs on the window as soon as
// it shows. The test fails, and the window is closed so that the step
// returns, when no such window comes in time or when the answer fails an
// assertion and leaves its window open.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>

namespace rendo::testkit {
namespace detail {

// Asks `find` every 20 ms for the window until it answers one or
// `timeoutMs` has passed; runs `act` on it. Stops quietly once the test
// that set it up has ended.
void AnswerModal(std::function<QWidget*()> find, std::function<void(QWidget&)> act, const char* what, bool* shown,
                 int timeoutMs);

}  // namespace detail

// Closes `window` and every modal window shown above it (a dialog is
// rejected), so that the steps waiting on them return.
void CloseModal(QWidget* window);

// Runs `act` on the modal window of type T as soon as it shows; `shown`
// (when given) is set once it did.
template <typename T>
void WhenShown(std::function<void(T&)> act, bool* shown = nullptr, int timeoutMs = 5000) {
    detail::AnswerModal([]() -> QWidget* { return dynamic_cast<T*>(QApplication::activeModalWidget()); },
                        [act = std::move(act)](QWidget& w) { act(dynamic_cast<T&>(w)); },
                        T::staticMetaObject.className(), shown, timeoutMs);
}

// Fails the test, and closes the window, when a modal window is up as the
// event loop next runs (a step that must open none).
void NoModalShown();

// The next file dialog answered with `file`, as the user typing the name
// and pressing its accept button would.
void NextFileName(const QString& file, bool* shown = nullptr);

}  // namespace rendo::testkit
