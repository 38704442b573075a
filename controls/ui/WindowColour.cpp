/*
 * Copies a widget's Window colour over its palette's Base role, for every colour group.
 */
#include "controls/ui/WindowColour.h"

#include <QPalette>
#include <QWidget>

namespace rendo::controls {

void OnWindowColour(QWidget& w) {
    QPalette pal = w.palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    w.setPalette(pal);
}

}  // namespace rendo::controls
