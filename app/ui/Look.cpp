#include "app/ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace rendo::ui {

void ApplyLook(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Fusion's own palette is the light one; a desktop theme must not turn
    // the windows dark.
    app.setPalette(app.style()->standardPalette());
    QFont font;
    QStringList families;
    for (const char* family : kFontFamilies) families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setPointSize(kFontPointSize);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
}

QFont FixedPitchFont() {
    QFont font;
    QStringList families;
    for (const char* family : kFixedFontFamilies) families << QString::fromUtf8(family);
    font.setFamilies(families);
    font.setPointSize(kFontPointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace rendo::ui
