#include "app/ui/Look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace rendo::ui {

QString LookStyle(const QString& platformName) {
#ifdef _WIN32
    if (platformName == QLatin1String("windows")) return QStringLiteral("windowsvista");
#else
    (void)platformName;
#endif
    return QStringLiteral("Fusion");
}

void ApplyLook(QApplication& app) {
    QStyle* style = QStyleFactory::create(LookStyle(QGuiApplication::platformName()));
    // Without the system's style beside the program: Fusion.
    if (style == nullptr) style = QStyleFactory::create(QStringLiteral("Fusion"));
    app.setStyle(style);
    // Fusion's own palette is the light one; a desktop theme must not turn
    // the windows dark. The system's style keeps the system's colours.
    if (style->name() == QLatin1String("fusion")) app.setPalette(style->standardPalette());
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
