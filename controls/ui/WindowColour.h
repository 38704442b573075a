#pragma once
// The product line's read-only texts (memos, hints) stand on the window's
// colour instead of an edit box's white.

class QWidget;

namespace rendo::controls {

// `w`'s base colour (what a text box fills with) made its window colour.
void OnWindowColour(QWidget& w);

}  // namespace rendo::controls
