#pragma once
// The look of rendo's windows, set once on the application: the Fusion
// style with its light palette (the same on X11, Xvfb and the offscreen
// platform; on Windows the system's own look), the product line's 9 pt
// Japanese font, and Qt's own dialogs in Japanese.

class QApplication;
class QFont;
class QString;

namespace rendo::ui {

// The font families in the order they are tried: the first installed one
// is the windows' font (each carries the half-width katakana of the
// captions). On Windows the system's Japanese interface fonts (Meiryo UI
// from Vista, Yu Gothic UI from 8.1, MS UI Gothic on every version), then
// IPAexGothic where none of them is there (a system without the Japanese
// fonts, Wine); elsewhere IPAexGothic, then Noto.
#ifdef _WIN32
inline constexpr const char* kFontFamilies[] = {"Meiryo UI", "Yu Gothic UI", "MS UI Gothic", "IPAexGothic"};
#else
inline constexpr const char* kFontFamilies[] = {"IPAexGothic", "Noto Sans CJK JP"};
#endif
inline constexpr int kFontPointSize = 9;

// The fixed-pitch font of the memos and lists whose columns line up by
// spaces: a half-width character is exactly half a full-width one.
#ifdef _WIN32
inline constexpr const char* kFixedFontFamilies[] = {"MS Gothic", "IPAGothic"};
#else
inline constexpr const char* kFixedFontFamilies[] = {"IPAGothic", "Noto Sans Mono CJK JP", "DejaVu Sans Mono"};
#endif

// The style of the windows on the platform Qt runs on (its platform name):
// with Windows' own windows ("windows") the system's look, Qt's
// "windowsvista" style with the system's colours, as every other program
// of the machine; elsewhere (Linux, and the offscreen platform of the tests
// and the printed pages) "Fusion" with its light palette.
QString LookStyle(const QString& platformName);

void ApplyLook(QApplication& app);
// The application's title, the caption of its message boxes. Given to Qt as
// the application's name: a display name would be appended by Qt to every
// window's caption (" — 連動ﾃﾞｰﾀの作成"), whose captions are the system's own.
void SetApplicationTitle(QApplication& app, const QString& title);
// The fixed-pitch font at the application's size.
QFont FixedPitchFont();

}  // namespace rendo::ui
