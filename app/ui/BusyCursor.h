#pragma once
// The hourglass of the long steps (the dataset opened, the lists loaded,
// the file written): the wait cursor over every window of the program for
// the life of the object. A message box shown meanwhile gets the arrow
// back for as long as it is open (TArrowCursor), so that it can be
// answered as any other.
#include <QApplication>
#include <QCursor>

namespace rendo::ui {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// The arrow while a box is open over a busy program; nothing otherwise.
class TArrowCursor {
public:
    TArrowCursor() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~TArrowCursor() {
        if (pushed_) QApplication::restoreOverrideCursor();
    }
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;

private:
    bool pushed_;
};

}  // namespace rendo::ui
