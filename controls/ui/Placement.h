#pragma once
// Where a window first shows: centred on a screen's work area, or over its
// owner's frame.

class QScreen;
class QWidget;

namespace rendo::controls {

// `w`'s frame centred on the work area of `screen` (nothing without one).
void CentreOnScreen(QWidget& w, const QScreen* screen);
// `w`'s frame centred on `owner`'s frame.
void CentreOver(QWidget& w, const QWidget& owner);

}  // namespace rendo::controls
