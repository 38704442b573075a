#pragma once
// The one DPI rule of the windows: their sizes are written in pixels at
// 96 dpi, the product line's layout, and grow with the logical dpi of the
// screen they show on (at 96 dpi they stay as written).

class QWidget;

namespace rendo::controls {

inline constexpr double kLayoutDpi = 96.0;

// The factor of the screen `w` shows on (its logical dpi / 96); the primary
// screen's when `w` is null, 1 without a screen.
double DpiScale(const QWidget* w);

// `pixels` at 96 dpi on a screen of factor `scale`, rounded.
int Scaled(int pixels, double scale);

}  // namespace rendo::controls
