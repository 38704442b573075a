#pragma once
// The product line's row of function-key buttons along a dialog's bottom
// ("ESC:ｷｬﾝｾﾙ", "F1:" … "F12:選択"): buttons that never take the focus nor
// the default, each pressed by its key as well as by a click. A dialog
// gives the keys of its row and how the row is spaced; it sets the
// captions and what each button does itself.

#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace rendo::controls {

// One button of the row: its object name and the key that presses it.
struct TFunctionKey {
    QString Name;
    int Key;
};

// How the row is laid out (pixels as the dialog gives them).
struct TFunctionKeySpacing {
    int Spacing = -1;       // between the buttons (-1: the style's)
    int MinimumWidth = 0;   // of each button (0: none)
    int Stretch = 0;        // each button's share of the row's width
    std::vector<std::pair<std::size_t, int>> GapsAfter;  // (button, pixels) of extra space
    int StretchAfter = -1;  // the button after which the rest of the row stays empty (-1: none)
};

class TFunctionKeyRow {
public:
    // The buttons of `keys`, disabled and without captions, in a row
    // (Layout()) that the dialog adds to its own layout.
    TFunctionKeyRow(const std::vector<TFunctionKey>& keys, const TFunctionKeySpacing& spacing);

    QHBoxLayout* Layout() const { return layout_; }
    std::size_t Size() const { return buttons_.size(); }
    QPushButton* Button(std::size_t i) const { return buttons_.at(i); }

    // A key pressed on the dialog: the button of `key` clicked when it is
    // enabled. True when `key` is one of the row's (taken whether or not
    // its button works), false for any other key.
    bool Press(int key) const;

private:
    std::vector<int> keys_;
    std::vector<QPushButton*> buttons_;
    QHBoxLayout* layout_ = nullptr;
};

}  // namespace rendo::controls
