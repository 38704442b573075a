/*
 * Moves a window so that its frame, not just its client area, is centred on a point; later growth
 * shifts the centre, so size it first.
 */
#include "controls/ui/Placement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace rendo::controls {
namespace {

void CentreOn(QWidget& w, const QPoint& centre) {
    QRect frame = w.frameGeometry();
    frame.moveCenter(centre);
    w.move(frame.topLeft());
}

}  // namespace

void CentreOnScreen(QWidget& w, const QScreen* screen) {
    if (screen != nullptr) CentreOn(w, screen->availableGeometry().center());
}

void CentreOver(QWidget& w, const QWidget& owner) { CentreOn(w, owner.frameGeometry().center()); }

}  // namespace rendo::controls
