#pragma once
// The look of rendo's windows, set once on the application: the Fusion
// style with its light palette (the same on X11, Xvfb and the offscreen
// platform) and the product line's 9 pt Japanese font.

class QApplication;

namespace rendo::ui {

// The font families in the order they are tried; the first carries the
// half-width katakana of the captions.
inline constexpr const char* kFontFamilies[] = {"IPAexGothic", "Noto Sans CJK JP"};
inline constexpr int kFontPointSize = 9;

void ApplyLook(QApplication& app);

}  // namespace rendo::ui
