/*
 * Builds a row of push buttons and keeps their keys in a parallel list, so one index finds both a
 * key and its button when a key press becomes a click.
 */
#include "controls/ui/FunctionKeyRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace rendo::controls {

TFunctionKeyRow::TFunctionKeyRow(const std::vector<TFunctionKey>& keys, const TFunctionKeySpacing& spacing)
    : layout_(new QHBoxLayout) {
    if (spacing.Spacing >= 0) layout_->setSpacing(spacing.Spacing);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton;
        b->setObjectName(keys[i].Name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setEnabled(false);
        if (spacing.MinimumWidth > 0) b->setMinimumWidth(spacing.MinimumWidth);
        // Layout and buttons have no parent yet; Qt gives them one once the dialog installs the
        // layout.
        layout_->addWidget(b, spacing.Stretch);
        for (const auto& [after, pixels] : spacing.GapsAfter) {
            if (after == i) layout_->addSpacing(pixels);
        }
        if (spacing.StretchAfter >= 0 && static_cast<std::size_t>(spacing.StretchAfter) == i) layout_->addStretch(1);
        keys_.push_back(keys[i].Key);
        buttons_.push_back(b);
    }
}

bool TFunctionKeyRow::Press(int key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] != key) continue;
        // A disabled button ignores its key, yet the caller still gets true.
        if (buttons_[i]->isEnabled()) buttons_[i]->click();
        return true;
    }
    return false;
}

}  // namespace rendo::controls
