/*
 * Turns layout pixels written for 96 dpi into a screen's own: at 120 dpi the factor is 1.25, so
 * 380 becomes 475.
 */
#include "controls/ui/Dpi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtMath>

namespace rendo::controls {

double DpiScale(const QWidget* w) {
    const QScreen* screen = w != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() / kLayoutDpi : 1.0;
}

int Scaled(int pixels, double scale) { return qRound(pixels * scale); }

}  // namespace rendo::controls
