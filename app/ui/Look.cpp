#include "app/ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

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
    // Qt's own dialogs (the save dialog's labels, its context menu) speak
    // Japanese like the rest of the program when Qt's translations are
    // installed; without them they stay in English.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    } else {
        delete translator;
    }
}

void SetApplicationTitle(QApplication& app, const QString& title) { app.setApplicationName(title); }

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
