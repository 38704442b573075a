#pragma once
// The period selector: a strip of 16 cells (months, closing-adjustment
// cells "・" and the closing cell "決") on which the user picks a range of
// the fiscal year by clicking, dragging or with the arrow keys. The state
// and its rules are TKikanPanelModel's; this widget draws it and feeds it
// the user's input.

#include <QColor>
#include <QWidget>

#include "controls/KikanPanelModel.h"

namespace rendo::controls {

class TxKikanPanel16 : public QWidget {
    Q_OBJECT

public:
    explicit TxKikanPanel16(QWidget* parent = nullptr);

    // See TKikanPanelModel::SetKikan.
    void SetKikan(db::TDate start, db::TDate end, db::TDate firstEntry, int sime);
    std::int32_t Stno() const { return model_.Stno(); }
    std::int32_t Edno() const { return model_.Edno(); }
    void SetStno(std::int32_t value);
    void SetEdno(std::int32_t value);
    bool KikanMove() const { return model_.KikanMove(); }
    void SetKikanMove(bool value);
    std::int32_t LastNo() const { return model_.LastNo(); }
    bool Kessan() const { return model_.Kessan(); }
    void SetKessan(bool value) { model_.SetKessan(value); }
    // Whether the arrow keys and Enter choose (the wizard's panel does).
    bool KbdMouse() const { return kbdMouse_; }
    void SetKbdMouse(bool value);
    const TKikanPanelModel& Model() const { return model_; }

    // Colours of the selected cells, and of the selected cells of a
    // disabled panel.
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& value);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& value);
    QColor DisabelColor() const { return disabledColor_; }
    void SetDisabelColor(const QColor& value);

    // The cell under a point of the widget, -1 outside the cells.
    int CellAt(const QPoint& pos) const;
    QRect CellRect(int cell) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A choice is complete: after the mouse button is released over the
    // cells, after Enter, and when the focus leaves after arrow keys.
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int CellWidth() const;

    TKikanPanelModel model_;
    QColor backColor_;
    QColor fontColor_;
    QColor disabledColor_;
    bool kbdMouse_ = true;
};

}  // namespace rendo::controls
