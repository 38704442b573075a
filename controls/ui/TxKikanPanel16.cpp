/*
 * Turns mouse, key and focus events into calls of model_ and paints the cells from the model's
 * captions and looks. The range lives in the model alone; the widget adds the colours and the
 * keyboard switch, and asks for a repaint after changes. The signal mouseUp follows when the
 * model's MouseUp, Enter or FocusLeft returns true. Painting and hit testing both use CellRect, so
 * a cell is hit exactly where it is drawn.
 */
#include "controls/ui/TxKikanPanel16.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace rendo::controls {
namespace {

// The cells sit inside a frame: 4 pixels on the left and right, 3 above and
// below.
constexpr int kMarginX = 4;
constexpr int kMarginY = 3;
constexpr int kCells = TKikanPanelModel::kCellCount;

}  // namespace

TxKikanPanel16::TxKikanPanel16(QWidget* parent)
    : QWidget(parent), backColor_(Qt::darkBlue), fontColor_(Qt::white), disabledColor_(192, 192, 192) {
    setObjectName(QStringLiteral("xKikanPanel"));
    // Strong focus takes both Tab and a click, and the arrow keys need the focus. The fixed size
    // policy keeps the panel at its sizeHint within a layout.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TxKikanPanel16::SetKikan(db::TDate start, db::TDate end, db::TDate firstEntry, int sime) {
    model_.SetKikan(start, end, firstEntry, sime);
    update();
}

void TxKikanPanel16::SetStno(std::int32_t value) {
    model_.SetStno(value);
    update();
}

void TxKikanPanel16::SetEdno(std::int32_t value) {
    model_.SetEdno(value);
    update();
}

void TxKikanPanel16::SetKikanMove(bool value) {
    model_.SetKikanMove(value);
    update();
}

void TxKikanPanel16::SetKbdMouse(bool value) { kbdMouse_ = value; }

void TxKikanPanel16::SetBackColor(const QColor& value) {
    backColor_ = value;
    update();
}

void TxKikanPanel16::SetFontColor(const QColor& value) {
    fontColor_ = value;
    update();
}

void TxKikanPanel16::SetDisabelColor(const QColor& value) {
    disabledColor_ = value;
    update();
}

// Cells are whole pixels wide. At the width of sizeHint the division comes out even: 16 cells of
// 24 plus both margins make 392, and (392 - 8) / 16 is 24 again.
int TxKikanPanel16::CellWidth() const {
    return static_cast<int>(std::lround((width() - 2 * kMarginX) / static_cast<double>(kCells)));
}

QRect TxKikanPanel16::CellRect(int cell) const {
    const int w = CellWidth();
    return QRect(kMarginX + cell * w, kMarginY, w, height() - 2 * kMarginY);
}

// Neighbouring cells share no pixel, so the first hit is the only one. The margins belong to no
// cell.
int TxKikanPanel16::CellAt(const QPoint& pos) const {
    for (int cell = 0; cell < kCells; ++cell) {
        if (CellRect(cell).contains(pos)) return cell;
    }
    return -1;
}

QSize TxKikanPanel16::sizeHint() const {
    // Wide enough for a two-digit month with room on both sides.
    const QFontMetrics fm = fontMetrics();
    // With "12" 14 pixels wide and an average character of 7 a cell gets 28; 10 and 5 would give
    // 20, which is raised to 24.
    const int cell = std::max(fm.horizontalAdvance(QStringLiteral("12")) + fm.averageCharWidth() * 2, 24);
    return {kCells * cell + 2 * kMarginX, fm.height() + 12 + 2 * kMarginY};
}

QSize TxKikanPanel16::minimumSizeHint() const { return sizeHint(); }

void TxKikanPanel16::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    // The frame turns a darker grey, two pixels wide, while the panel has
    // the focus.
    if (hasFocus()) {
        p.setPen(QPen(QColor(96, 96, 96), 2));
        // Moved in by one pixel so that the two-pixel pen stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    } else {
        p.setPen(pal.color(QPalette::Mid));
        // A one-pixel outline reaches one pixel past its rectangle on the right and below, hence
        // the -1.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    const bool panelEnabled = isEnabled();
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect r = CellRect(cell);
        const TKikanPanelModel::TCellLook look = model_.Look(cell);
        QColor fill = pal.color(QPalette::Button);
        QColor text = pal.color(QPalette::ButtonText);
        // The disabled panel is handled before the look of the cell. The two ends may stand in
        // reverse order while a choice is in progress, hence the minimum and maximum; an unusable
        // cell between them stays unfilled.
        if (!panelEnabled) {
            // A disabled panel still shows its range, in silver.
            const bool inRange = cell >= std::min(model_.Stno(), model_.Edno()) &&
                                 cell <= std::max(model_.Stno(), model_.Edno()) && model_.CellEnabled(cell);
            if (inRange) fill = disabledColor_;
            // Grey that stays readable on the silver of the range.
            text = QColor(128, 128, 128);
        } else if (look == TKikanPanelModel::TCellLook::Selected) {
            fill = backColor_;
            text = fontColor_;
        } else if (look == TKikanPanelModel::TCellLook::Disabled) {
            text = pal.color(QPalette::Disabled, QPalette::ButtonText);
        }
        // The fill leaves out the outermost pixel on each side, which the border drawn next
        // covers.
        p.fillRect(r.adjusted(1, 1, -1, -1), fill);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, QString::fromStdString(model_.Caption(cell)));
    }
}

void TxKikanPanel16::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const int cell = CellAt(event->position().toPoint());
    // A press on the margin takes the focus but starts no choice.
    if (cell < 0) return;
    model_.MouseDown(cell);
    update();
}

void TxKikanPanel16::mouseMoveEvent(QMouseEvent* event) {
    // Moves also arrive while another button is held, so the model's state decides, not the event.
    if (!model_.Dragging()) return;
    const int cell = CellAt(event->position().toPoint());
    // Outside the cells the range stays as it was over the last cell.
    if (cell < 0) return;
    model_.MouseMove(cell);
    update();
}

void TxKikanPanel16::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // The position is not checked: Qt sends the release to the widget that got the press, so a
    // drag that ends outside the panel is still completed.
    if (!model_.MouseUp()) return;
    update();
    emit mouseUp();
}

void TxKikanPanel16::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is a second press; without this the second release
    // would find no choice in progress.
    mousePressEvent(event);
}

void TxKikanPanel16::keyPressEvent(QKeyEvent* event) {
    // With the keyboard switched off the base class ignores the key, and it passes on to the
    // parent.
    if (!kbdMouse_) return QWidget::keyPressEvent(event);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
        case Qt::Key_Left:
            model_.ArrowLeft(shift);
            update();
            return;
        case Qt::Key_Right:
            model_.ArrowRight(shift);
            update();
            return;
        // Moving the focus runs focusOutEvent, which reports a range changed with the arrows.
        case Qt::Key_Up: focusNextPrevChild(false); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (model_.Enter()) {
                update();
                emit mouseUp();
            }
            // The focus moves on after the signal, so receivers see the chosen range while the
            // panel still has the focus.
            focusNextPrevChild(true);
            return;
        default: return QWidget::keyPressEvent(event);
    }
}

void TxKikanPanel16::keyReleaseEvent(QKeyEvent* event) {
    if (kbdMouse_ && event->key() == Qt::Key_Shift) {
        model_.ShiftReleased();
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TxKikanPanel16::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The frame drawn depends on hasFocus(), so gaining and losing the focus both need a repaint.
    update();
}

void TxKikanPanel16::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    const bool fire = model_.FocusLeft();
    update();
    // Sent last, when the model has settled the range and the repaint is requested.
    if (fire) emit mouseUp();
}

}  // namespace rendo::controls
