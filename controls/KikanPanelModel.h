#pragma once
// The period selector's state without a window: 16 cells of one fiscal year
// (three month cells and one closing-adjustment cell, four times), their
// captions from the year's start and month ends, which of them can be
// chosen, and the range the user picks with the mouse or the arrow keys.
// The widget (controls/ui/TxKikanPanel16) draws this state and feeds it the
// user's input; the wizard reads `Stno`/`Edno` when the model reports that a
// choice is complete.

#include <array>
#include <cstdint>
#include <string>

#include "db/Date.h"
#include "db/DateUtil.h"

namespace rendo::controls {

// The caption of the closing cell that follows the last month.
inline constexpr std::string_view kClosingCellCaption = "決";
// The caption of a closing-adjustment cell within the year.
inline constexpr std::string_view kAdjustmentCellCaption = "・";

class TKikanPanelModel {
public:
    static constexpr int kCellCount = db::kPeriodCellCount;

    // How a cell is drawn.
    enum class TCellLook {
        Selected,    // inside the range: the selection colours
        Unselected,  // usable, outside the range
        Disabled,    // before the first month with entries, or after the year
    };

    // The cell of `date` counted from the closing period of `start`: months
    // 0–2 → cells 0–2, 3–5 → 4–6, 6–8 → 8–10, 9–11 → 12–14, later → 15; a
    // date before the year (or no date) counts as its first month.
    // Throws std::invalid_argument as db::MonthEndDate does.
    static std::int32_t CellOf(int sime, db::TDate date, db::TDate start);

    // Lays out the year from its start to its end (dates), the first date
    // with entries and the closing day (1..28, 99 the month end): captions,
    // usable cells, and the whole usable range selected (only its first cell
    // when the start may not move). Throws std::invalid_argument as CellOf.
    void SetKikan(db::TDate start, db::TDate end, db::TDate firstEntry, int sime);

    std::int32_t Stno() const { return stno_; }
    std::int32_t Edno() const { return edno_; }
    void SetStno(std::int32_t value);
    // At most `LastNo`.
    void SetEdno(std::int32_t value);
    bool KikanMove() const { return kikanMove_; }
    // When the start may no longer move the range shrinks to its first cell.
    void SetKikanMove(bool value);
    // Whether a closing cell "決" follows the last month; read by SetKikan.
    bool Kessan() const { return kessan_; }
    void SetKessan(bool value) { kessan_ = value; }
    // The closing cell of the year (15 in a twelve-month year).
    std::int32_t LastNo() const { return lastNo_; }
    // The first usable cell and the last one a range may reach.
    std::int32_t FirstCell() const { return firstCell_; }
    std::int32_t EndCell() const { return endCell_; }

    const std::string& Caption(int cell) const { return captions_.at(static_cast<std::size_t>(cell)); }
    bool CellEnabled(int cell) const { return enabled_.at(static_cast<std::size_t>(cell)); }
    TCellLook Look(int cell) const;

    // Mouse, left button. A press on a usable cell starts a choice there; a
    // press on an unusable one only forgets a choice in progress.
    void MouseDown(int cell);
    // The pointer over a cell while the button is held: the range follows it
    // when the start may move.
    void MouseMove(int cell);
    // The button released: the range is ordered and taken. True when a
    // choice was made (the panel's OnMouseUp fires).
    bool MouseUp();
    bool Dragging() const { return dragging_; }

    // Arrow keys: without Shift the whole range steps to the neighbouring
    // cell; with Shift (only when the start may move) its moving end does,
    // never beyond the usable cells.
    void ArrowLeft(bool shift);
    void ArrowRight(bool shift);
    // Shift released after extending with the arrows: the range is ordered.
    void ShiftReleased();
    // Enter: the range is taken; always true (OnMouseUp fires).
    bool Enter();
    // Focus left the panel: true once after arrow keys changed the range
    // (OnMouseUp fires); false otherwise.
    bool FocusLeft();

private:
    void OrderRange();
    bool InDisplayedRange(int cell) const;

    std::array<std::string, kCellCount> captions_{};
    std::array<bool, kCellCount> enabled_{};
    std::int32_t stno_ = 0;
    std::int32_t edno_ = 0;
    std::int32_t lastNo_ = kCellCount - 1;
    std::int32_t firstCell_ = 0;
    std::int32_t endCell_ = kCellCount - 1;
    std::int32_t anchor_ = 0;
    std::int32_t current_ = 0;
    bool kikanMove_ = true;
    bool kessan_ = true;
    bool dragging_ = false;
    bool arrowUsed_ = false;
};

}  // namespace rendo::controls
